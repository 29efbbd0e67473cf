#pragma once
// Writes what the canvases show now as a PNG, the same picture in a window and headless.
#include <string>

namespace engine {

// False, with a log line, when the file cannot be written.
bool WriteScreenshot(const std::string& path);

}  // namespace engine
