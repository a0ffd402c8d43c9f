#pragma once
#include <string>

class RoomHost;
class VisitorData;

// A visitor at the room's door: the door appears on a timer, a tap lets the visitor in, who asks,
// changes the money by the visitor's rate and answers; the next tap sends the room home.
class VisitorVisit {
public:
    explicit VisitorVisit(RoomHost& room) : room_(room) {}

    // The visitor timer: maybe puts the door up.
    void knock();
    void onDoorTapped();
    void showAnswer();
    // The room's tap while a visitor is in: the answer, then home.
    void onTap();

    bool inRoom() const { return inRoom_; }
    int moneyChange() const { return moneyChange_; }

private:
    VisitorData* draw(bool forcedGift);

    RoomHost& room_;
    bool inRoom_ = false;
    int moneyChange_ = 0;
    std::string answer_;
};
