// The Ubuntu font of the forms, compiled into the programs from the files
// scripts/fonts.sh installs. Register before the first font lookup: Qt
// caches the fallback family of an earlier lookup.
#pragma once

namespace formkit {

// Adds ":/fonts/Ubuntu-R.ttf" and ":/fonts/Ubuntu-B.ttf" to the application's
// font database and makes Ubuntu the application's default family; false
// when either file is missing or unreadable. Call after the application
// object exists.
bool RegisterFormFonts();

}  // namespace formkit
