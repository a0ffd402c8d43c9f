/*
 * Turns the album into the picture page of one hostess: showKyabajou marks her seen, clears the
 * scene and rebuilds it with a return button, name plate, picture and petals. Below satisfaction
 * level 1 the picture is blackened and doNotShowKyabajou lays a popup with her name over it. The
 * return replaces the whole scene, so the grid is built anew and reads the badge states again.
 */
#include <string>

#include "club/KyabaAlbumScene.h"
#include "data/KyabaData.h"
#include "data/Util.h"
#include "engine/app/Director.h"
#include "engine/node/Label.h"
#include "engine/node/Sprite.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/Screens.h"
#include "shell/parts/ParticleBurst.h"

using namespace engine;

void KyabaAlbumScene::showKyabajou(int no) {
    // Seen, whatever her level: a mark of 2 is final.
    Util::setNewKyabaStatus(no, 2);
    if (!backdrop()) return;
    // This takes the header and the tapped item away too; the number came in by value and is not
    // affected.
    removeAllChildren();
    addBackdrop();
    Node* board = backdrop();
    const Size bs = board->getContentSize();

    const float returnH = PopupParts::frameHeight("button_return.png");
    addReturn(bs.height - returnH, [] {
        Director::getInstance()->replaceScene(Screens::create(Screens::Kind::KyabaAlbum));
    });
    Node* menu = board->getChildByTag(kTagReturnMenu);
    const float menuY = menu ? menu->getPositionY() : bs.height - returnH;

    Sprite* plate = PopupParts::partSprite("album_name" + std::to_string(no) + ".png");
    const Size ps = plate->getContentSize();
    // The plate's top edge lines up with the top of the return button. A plate 120 wide is centred
    // 120 from the right edge, which leaves a gap of 60.
    plate->setPosition(Vec2(bs.width - ps.width, menuY + returnH / 2 - ps.height / 2));
    board->addChild(plate, 1, kTagNamePlate);

    Sprite* picture = PopupParts::pictureSprite("kyabajou" + std::to_string(no) + "_4.png");
    picture->setPosition(Vec2(bs.width / 2, bs.height / 2 - 10));
    if (Util::getKyabaManzokuLevel(no) < 1) {
        picture->setColor(Color3B::BLACK);
        // The popup may be added before the picture, since its z order of 10 keeps it above the
        // picture's 3.
        doNotShowKyabajou(no);
    }
    board->addChild(picture, kZPicture, kTagPicture);

    const Vec2 middle(bs.width / 2, bs.height / 2);
    ParticleBurst::play(board, "sakura_1.plist", middle, kZPetalsBehind);
    ParticleBurst::play(board, "sakura_2.plist", middle, kZPetalsFront);
}

void KyabaAlbumScene::doNotShowKyabajou(int no) {
    Node* board = backdrop();
    if (!board) return;
    Popup* popup = Popup::placeOn(board, kZPopup, kTagPopup, 1.5f, 1.0f, kTagPanel);
    if (!popup) return;
    KyabaData* girl = Util::getKyabaData(no);
    const std::string name = girl ? girl->getName() : std::string();
    if (girl) girl->release();
    const Size ps = popup->panelSize();
    Label* message = popup->addLine(texts().format(2, {name}), 16, Vec2(ps.width / 2, ps.height / 2 + ps.height / 4),
                                    Color4B::BLACK, kTagMessage);
    message->setAlignment(TextHAlignment::CENTER);
    // The name is recoloured inside the finished line, so it must be the same string that was
    // formatted into it.
    Util::changeLabelColor(message, name, Color3B::BLUE);
    popup->addButtonRow({Popup::tapButton("button4.png")}, ps.height / 2 - ps.height / 4, 20, kTagOkMenu);
    popup->slideIn();
}
