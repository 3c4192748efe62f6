// A modular system's cabinet shares its condition texts with the system
// rows. Where such a text only names the part and the class ("System
// warning 552"), a cabinet's line and list name the cabinet instead.
#pragma once

#include <QString>

// Language text n as a cabinet's line or list shows it.
QString CabinetWording(int n);
