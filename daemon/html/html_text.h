// Escaping of texts that did not come from a template: device names, status
// texts and texts received from peers never become markup in a page.
#pragma once
#include <string>

std::string HtmlEscape(const std::string& text);
