#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/app/Create.h"
#include "engine/node/Layer.h"
#include "shell/TextTable.h"

class ScratchLayer;

// The daily scratch card: six covered cells, three to scratch, one gold wing per winner among
// them. All six start as winners; when the first cell is counted, three of the other five turn
// into losers, so a card pays 1, 2 or 3 wings. After the result the game fades into the room.
//
// Usage (the header's daily check): create, place, add over the running screen and move it into
// view; the card stores the day itself.
class ScratchCardLayer : public engine::Layer {
public:
    static constexpr int kTagCard = 1;      // the card picture; cells are its children
    static constexpr int kTagRemain = 2;    // the remaining-scratches label
    static constexpr int kTagResult = 3;    // the result's blocking layer
    static constexpr int kTagPanel = 4;     // in the blocking layer
    static constexpr int kTagFirstCell = 1000;
    static constexpr int kCells = 6;
    static constexpr int kScratches = 3;
    static constexpr float kResultDelay = 5.0f;

    static ScratchCardLayer* create();
    ~ScratchCardLayer() override;

    void update(float dt) override;
    bool init() override;

    // Shows the result panel and pays; once per card, later calls do nothing.
    void showResult();

    const std::vector<int>& getCellTags() const { return cellTags_; }
    const std::vector<int>& getCountedCells() const { return counted_; }
    ScratchLayer* getCell(int tag) const;
    bool isResultShown() const { return resultShown_; }

    // The other five cells, in shuffled order, when the first is counted: the first three become
    // losers with the marks 2, 3 and 4; the last two stay winners.
    static void markLosers(const std::vector<ScratchLayer*>& shuffled);

protected:
    ScratchCardLayer() = default;
    template <class U> friend U* engine::createNode();

private:
    void countScratches();
    void checkResultTiming();
    void onOk();

    std::vector<int> cellTags_;
    std::vector<int> counted_;
    TextTable texts_;
    bool resultShown_ = false;
    bool leaving_ = false;
};
