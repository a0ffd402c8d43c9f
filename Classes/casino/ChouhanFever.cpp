// The fever of a fever day: the reward-video offer at the floor entry, the wait for the video,
// and what a watched video starts (ten fever games, two owed wins, the fever music, blossoms, the
// banner and the side particles) or what a video closed early leads to (its message, the offer
// again).
#include "casino/ChouhanScene.h"
#include "data/AppPlatform.h"
#include "data/Util.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/node/Menu.h"
#include "engine/node/ParticleSystem.h"
#include "engine/node/Sprite.h"
#include "shell/PopupParts.h"
#include "shell/parts/ParticleBurst.h"
#include "shell/parts/RewardVideoOffer.h"
#include "shell/parts/SpeakerPopup.h"

using namespace engine;

namespace {

// The entry's fade-out: the offer's panel waits for it.
constexpr float kOfferWait = 0.75f;

}  // namespace

RewardVideoOffer* ChouhanScene::video() {
    if (video_) return video_;
    RewardVideoOffer::Settings settings;
    // After a video closed early the offer comes again only while a video is ready; otherwise
    // its OK leads to the bet popup as a decline does.
    settings.offer = [this] {
        if (AppPlatform::isAdMovie()) confirmAdMovieShow(m_text[26]);
        else showBetPricePopup();
    };
    settings.onComplete = [this] { completeAdMovie(); };
    settings.onClosedEarly = [this] { cancelAdMovie(); };
    settings.trackingEvent = kFeverEvent;
    settings.trackAt = RewardVideoOffer::TrackAt::Completion;
    settings.disableFirst = true;
    settings.closedEarlyText = m_text[27];
    settings.messageHost = this;
    settings.messageZ = kZScreenPopup;
    settings.messageTag = kTagScreenPopup;
    settings.messagePanelTag = kTagPanel;
    settings.replaceMessage = false;
    video_ = RewardVideoOffer::create(this, std::move(settings));
    return video_;
}

void ChouhanScene::confirmAdMovieShow(const std::string& message) {
    removeChildByTag(kTagScreenPopup);
    SpeakerPopup::Speaker dealer;
    dealer.picture = "chouhan_staff.png";
    dealer.dy = 10;
    SpeakerPopup* popup = SpeakerPopup::open(this, kZScreenPopup, kTagScreenPopup, kTagPanel, dealer);
    if (!popup) return;
    feverOffer_ = popup->watch();
    popup->setMessage(message, 16);

    Popup::Button accept;
    accept.frame = "button1.png";
    accept.title = "OK";
    accept.tag = kTagAccept;
    accept.closes = false;  // the offer goes at once, without its slide
    accept.onTap = [this, popup] {
        if (popup->isClosing()) return;
        Node* menu = popup->panel()->getChildByTag(kTagButtons);
        auto* button = menu ? dynamic_cast<MenuItem*>(menu->getChildByTag(kTagAccept)) : nullptr;
        m_is_ad_movie = true;
        video()->accept(button, popup);
    };
    Popup::Button decline = Popup::tapButton("button2.png", kTagDecline, {}, [this] { showBetPricePopup(); });
    decline.title = "NO";
    popup->addButtons({accept, decline}, 10, kTagButtons);
    popup->slideToHost(kOfferWait);
}

// The poll is the wait's own (every 0.5 s from the accept); this runs one tick of it.
void ChouhanScene::checkAdMovie(float) {
    if (m_is_ad_movie && video_) video_->poll();
}

void ChouhanScene::completeAdMovie() {
    m_is_ad_movie = false;
    Util::setBackgroundMusic("fever.mp3");
    m_is_item_tutorial = false;
    m_fever_count = kFeverGames;
    m_fever_atari_count = kFeverOwedWins;

    const Size vs = visibleRect().size;
    if (Node* bg = table()) {
        const Size bs = bg->getContentSize();
        ParticleBurst::play(this, "sakura.plist", Vec2(bs.width / 2, bs.height / 2), kZBlossoms);
    }
    Sprite* banner = PopupParts::partSprite("fever.png");
    banner->setPosition(visibleRect().origin + Vec2(vs.width / 2, vs.height / 2));
    banner->setScale(0.1f);
    addChild(banner, kZFeverBanner);
    banner->runAction(Sequence::create(ScaleTo::create(0.25f, 2.0f), ScaleTo::create(0.25f, 1.0f),
                                       DelayTime::create(1.5f), CallFunc::create([this] { showBetPricePopup(); }),
                                       RemoveSelf::create(), nullptr));
    showFeverParticle();
}

void ChouhanScene::cancelAdMovie() {
    m_is_ad_movie = false;
    video()->showClosedEarly();
}

void ChouhanScene::showFeverParticle() {
    Node* bg = table();
    if (!bg) return;
    const Size vs = visibleRect().size;
    struct Side {
        const char* plist;
        bool left;
        int tag;
    };
    for (const Side& side : {Side{"fire.plist", true, kTagFeverEffect}, Side{"fire.plist", false, kTagFeverEffect + 1},
                             Side{"spark.plist", true, kTagFeverEffect + 2},
                             Side{"spark.plist", false, kTagFeverEffect + 3}}) {
        ParticleSystem* effect = ParticleBurst::play(bg, side.plist, Vec2(0, vs.height / 2), kZFeverEffect, side.tag);
        if (!effect) continue;
        const float half = effect->getContentSize().width / 2;
        effect->setPositionX(side.left ? half : vs.width - half);
    }
}
