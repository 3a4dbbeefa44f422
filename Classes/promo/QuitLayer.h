#pragma once

#include <string>

#include "engine/base/Dictionary.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"

#include "promo/QuitLayerDelegate.h"

/// The dialog the home screen opens on the Back key: exit, cancel, or try a
/// promoted game. Above the buttons it shows the large picture of the
/// banner's current app when that file is on disk and decodes (into the
/// texture cache, when the dialog is made), else the maker's default game; a
/// tap on the picture acts as try.
///
/// The background is stretched 1.4 x 1.2 on screen; the picture and the
/// buttons keep their own proportions.
class QuitLayer : public mw::Layer {
public:
    static constexpr const char* kDefaultGameUrl = "market://details?id=com.quillbox.games.tarnfell";
    static constexpr float kBackgroundScaleX = 1.4f;
    static constexpr float kBackgroundScaleY = 1.2f;

    /// A new dialog promoting the banner's current app. Autoreleased.
    static QuitLayer* create();
    ~QuitLayer() override;

    /// Ends the game.
    virtual void exitOkPress(mw::Ref* sender);
    /// Closes the dialog and tells the delegate.
    virtual void exitCancelPress(mw::Ref* sender);
    /// Opens the promoted game's page (closing the dialog first); nothing when
    /// the promoted app has no "url".
    virtual void downPress(mw::Ref* sender);
    virtual QuitLayerDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(QuitLayerDelegate* delegate) { delegate_ = delegate; }

    /// Whether the picture is the current app's own (else the default game's).
    bool getShowsRecommended() const { return showsRecommended_; }
    mw::Sprite* getPicture() const { return picture_; }

    void keyBackClicked() override;
    void registerWithTouchDispatcher() override;
    /// A touch on the picture acts as try; the touch is never claimed.
    bool onTouchBegan(mw::Touch* touch) override;

private:
    QuitLayer() = default;
    bool init() override;
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);

    void initViewWithImage();
    mw::Sprite* createPicture();
    void closeAndOpen(const std::string& url);

    mw::Sprite* picture_ = nullptr; ///< child of the background
    mw::RefPtr<mw::Dictionary> curApp_;
    mw::MenuItemImage* exitItem_ = nullptr; ///< the three items belong to the dialog's menu
    mw::MenuItemImage* cancelItem_ = nullptr;
    mw::MenuItemImage* tryItem_ = nullptr;
    bool showsRecommended_ = false;
    QuitLayerDelegate* delegate_ = nullptr;
};
