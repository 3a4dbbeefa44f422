#pragma once

#include <string>

namespace mw {
class Renderer;
}

/// Writes the renderer's last finished frame as a PNG file of the frame's size
/// and logs (info) "screenshot PATH: STAGE", stage saying what the picture
/// shows (see describeStage). Returns false, with a log line, when the frame
/// cannot be read or written.
bool writeScreenshot(mw::Renderer& renderer, const std::string& path, const std::string& stage);
