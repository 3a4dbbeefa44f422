#pragma once

#include "engine/math/Size.h"

/// How the game lays its stage on the director's frame: a design resolution
/// of 320 × 480 points stretched to fit the frame exactly, 2 pixels per point
/// on frames wider than 320 pixels (else 1, with the art of the "sd/"
/// folder), and PVR textures holding premultiplied alpha. The application's
/// launch and the headless play field (`LevelSimulation`) both set it up here.
class StageSetup {
public:
    /// Design resolution, points.
    static constexpr float kDesignWidth = 320.0f;
    static constexpr float kDesignHeight = 480.0f;
    /// Frames up to this size in pixels count as a small screen (scale 1).
    static constexpr float kSmallScreenWidth = 320.0f;
    static constexpr float kSmallScreenHeight = 480.0f;

    /// The content scale factor for a frame width × height in pixels:
    /// 2 for frames wider than 320 pixels, else 1.
    static float scaleFactorForFrame(const mw::Size& framePixels);

    /// Sets the director's design resolution and content scale for its
    /// current frame size, the file utilities' resolution folders and the
    /// PVR alpha rule.
    static void apply();
};
