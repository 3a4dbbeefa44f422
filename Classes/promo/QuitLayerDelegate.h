#pragma once

class QuitLayer;

/// Told by the quit dialog when it has closed without quitting (cancel, Back,
/// or after opening a promoted game's page). The dialog ignores the answer.
class QuitLayerDelegate {
public:
    virtual ~QuitLayerDelegate() = default;
    virtual bool quitLayerDidDissmiss(QuitLayer* dialog) { return false; }
};
