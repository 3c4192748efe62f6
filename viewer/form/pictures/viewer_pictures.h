// The viewer's pictures: resource path, size and drawing of each.
#pragma once

#include "picture_tool.h"

#include <vector>

std::vector<formkit::Picture> ViewerPictures();
