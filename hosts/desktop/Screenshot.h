#pragma once

#include <string>

namespace mw {
class Renderer;
}

/// Writes the renderer's last finished frame as a PNG file of the frame's size.
/// Returns false, with a log line, when the frame cannot be read or written.
bool writeScreenshot(mw::Renderer& renderer, const std::string& path);
