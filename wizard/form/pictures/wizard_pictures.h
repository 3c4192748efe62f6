// The wizard's pictures: every resource picture its form and window show.
#pragma once
#include "picture_tool.h"

#include <vector>

std::vector<formkit::Picture> WizardPictures();
