/*
 * Defines both tables zero-filled, so each pointer starts as nullptr.
 */
#include "events/event_seams.h"

EventSeams Seams = {};
MessageSenders Senders = {};
