// Scene switching, the step order, timers and the run-later queue.
#include <atomic>
#include <thread>

#include "EngineTest.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionManager.h"
#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/node/Layer.h"
#include "engine/node/Scene.h"
#include "engine/node/Transition.h"

using namespace engine;

namespace {
// A layer that records its life steps.
class Probe : public Layer {
public:
    // Makes the only kind of Probe that can be used: log_ is set before the first entry is
    // written, and the enter, exit and cleanup steps write to it without a null check.
    static Probe* create(std::vector<std::string>* log, const std::string& name) {
        auto* p = new Probe();
        p->init();
        p->log_ = log;
        p->name_ = name;
        p->log_->push_back(name + ":built");
        p->autorelease();
        return p;
    }
    void onEnter() override {
        Layer::onEnter();
        log_->push_back(name_ + ":enter");
    }
    void onExit() override {
        Layer::onExit();
        log_->push_back(name_ + ":exit");
    }
    void cleanup() override {
        Layer::cleanup();
        log_->push_back(name_ + ":cleanup");
    }
    // Not owned. It points at the fixture's vector, which has to outlive the probe because exit
    // and cleanup still write to it when the engine is torn down.
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
};

// The scene holds the probe from here on. A test that looks at the probe after its scene may be
// gone keeps a RefPtr of its own.
Scene* sceneWith(Probe* p) {
    Scene* s = Scene::create();
    s->addChild(p);
    return s;
}

class DirectorTest : public EngineTest {
protected:
    // Shared by all probes of a test, so the entries show the order of steps across scenes and not
    // just within one.
    std::vector<std::string> events;
    Probe* make(const std::string& name) { return Probe::create(&events, name); }
};
}  // namespace

TEST_F(DirectorTest, SceneChangeTakesEffectAtNextStepAndLastRequestWins) {
    Probe* a = make("a");
    // Keeps a alive past its scene, since isRunning() is read after the switch has let the scene
    // go.
    RefPtr<Probe> keepA(a);
    runScene(sceneWith(a));
    events.clear();

    Director* d = Director::getInstance();
    bool codeAfterRequestRan = false;
    Probe* b = make("b");  // its set-up runs at the call, while a still runs
    d->replaceScene(sceneWith(b));
    Probe* c = make("c");
    d->replaceScene(sceneWith(c));
    codeAfterRequestRan = true;
    EXPECT_TRUE(codeAfterRequestRan);
    EXPECT_TRUE(a->isRunning());
    // The dropped request's scene never comes on stage: it is cleaned up at once.
    EXPECT_EQ(events, (std::vector<std::string>{"b:built", "c:built", "b:cleanup"}));

    step();
    // In a plain replace the old scene exits and is cleaned up before the new one enters, so the
    // two are never on stage together.
    EXPECT_EQ(events,
              (std::vector<std::string>{"b:built", "c:built", "b:cleanup", "a:exit", "a:cleanup", "c:enter"}));
    EXPECT_FALSE(a->isRunning());
    EXPECT_TRUE(c->isRunning());
}

TEST_F(DirectorTest, ReplaceCleansUpSoNoPendingCallbackRuns) {
    Probe* a = make("a");
    runScene(sceneWith(a));
    int timerCalls = 0, actionCalls = 0;
    a->schedule([&](float) { ++timerCalls; }, 0.1f, "t");
    a->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++actionCalls; })));
    // The switch comes ahead of the timers in the next step, so cleanup removes the timer and the
    // action before their 0.1 s is up.
    Director::getInstance()->replaceScene(sceneWith(make("b")));
    advance(1.0);
    EXPECT_EQ(timerCalls, 0);
    EXPECT_EQ(actionCalls, 0);
}

TEST_F(DirectorTest, PushPausesCoveredScenePopResumesWithoutRebuilding) {
    Probe* a = make("a");
    runScene(sceneWith(a));
    int ticks = 0;
    // An interval of 0 fires once in each step, which makes ticks a count of the steps in which a
    // runs.
    a->schedule([&](float) { ++ticks; }, 0.0f, "tick");
    step();
    EXPECT_EQ(ticks, 1);
    events.clear();

    Director::getInstance()->pushScene(sceneWith(make("b")));
    step();
    // There is no a:cleanup here: a covered scene exits but keeps its timers, and that is what
    // lets it carry on after the pop.
    EXPECT_EQ(events, (std::vector<std::string>{"b:built", "a:exit", "b:enter"}));
    advance(0.5);
    EXPECT_EQ(ticks, 1) << "covered scene is paused";

    // The covered scene gets no touches.
    int touches = 0;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) { ++touches; return true; };
    // Bound to a's place in the scene graph, the listener falls silent while a is off stage and
    // works again after the pop without being added anew.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, a);
    tap(Vec2(10, 10));
    EXPECT_EQ(touches, 0);

    events.clear();
    Director::getInstance()->popScene();
    step();
    // The popped scene does not come back, so it gets its cleanup; a enters again without a second
    // a:built.
    EXPECT_EQ(events, (std::vector<std::string>{"b:exit", "b:cleanup", "a:enter"}));
    // The count goes from 1 to 2 within the popping step itself, because the switch happens before
    // the timers run.
    EXPECT_EQ(ticks, 2) << "the same scene resumes its timers";
    tap(Vec2(10, 10));
    EXPECT_EQ(touches, 1);
}

TEST_F(DirectorTest, PopToRootUnwindsEveryScene) {
    Probe* a = make("a");
    runScene(sceneWith(a));
    Director::getInstance()->pushScene(sceneWith(make("b")));
    step();
    Director::getInstance()->pushScene(sceneWith(make("c")));
    step();
    events.clear();
    Director::getInstance()->popToRootScene();
    step();
    // b was covered and had already exited, so it gets cleanup alone, while c was running and gets
    // both. The root enters only after everything above it is gone.
    EXPECT_EQ(events, (std::vector<std::string>{"b:cleanup", "c:exit", "c:cleanup", "a:enter"}));
    EXPECT_EQ(Director::getInstance()->getSceneStackSize(), 1u);
}

TEST_F(DirectorTest, StepOrderIsQueueTimersActionsThenPool) {
    Probe* a = make("a");
    runScene(sceneWith(a));
    std::vector<std::string> order;
    Node* n = Node::create();
    a->addChild(n);
    // The action is registered first and the queue entry last, the reverse of the expected result,
    // so the order checked below cannot come from the order of registration.
    n->runAction(CallFunc::create([&] { order.push_back("action"); }));
    a->schedule([&](float) { order.push_back("timer1"); }, 0.0f, "t1");
    n->schedule([&](float) { order.push_back("timer2"); }, 0.0f, "t2");
    Director::getInstance()->runLater([&] { order.push_back("queue"); });
    step();
    EXPECT_EQ(order, (std::vector<std::string>{"queue", "timer1", "timer2", "action"}));

    // An object autoreleased during the step is gone after it.
    long before = Ref::liveCount();
    // Nothing but the pool owns this node, so an unchanged count shows that the pool drains at the
    // end of the same step.
    Director::getInstance()->runLater([] { Node::create(); });
    step();
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST_F(DirectorTest, RunLaterFromOtherThreadsRunsOnTheNextStep) {
    std::atomic<int> ran{0};
    std::thread::id engineThread = std::this_thread::get_id();
    bool onEngine = true;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            for (int k = 0; k < 100; ++k)
                Director::getInstance()->runLater([&] {
                    ++ran;
                    if (std::this_thread::get_id() != engineThread) onEngine = false;
                });
        });
    // Joining first makes sure that all 4 x 100 posts are queued before the step, so that a single
    // step must run exactly 400 of them.
    for (auto& t : threads) t.join();
    EXPECT_EQ(ran, 0);
    step();
    EXPECT_EQ(ran, 400);
    EXPECT_TRUE(onEngine);
}

TEST_F(DirectorTest, TimersFireOneIntervalAfterSchedulingAndCanUnscheduleThemselves) {
    Probe* a = make("a");
    runScene(sceneWith(a));
    std::vector<double> at;
    a->schedule([&](float) { at.push_back(Director::getInstance()->getTotalTime()); }, 0.25f, "t");
    double start = Director::getInstance()->getTotalTime();
    // 1/64 is exact in binary, so the summed time carries no rounding and exact comparison works.
    // 64 steps make 1 second, with calls at 0.25, 0.5, 0.75 and 1.0.
    for (int i = 0; i < 64; ++i) step(1.0f / 64);
    ASSERT_EQ(at.size(), 4u);
    EXPECT_DOUBLE_EQ(at[0] - start, 0.25);
    EXPECT_DOUBLE_EQ(at[3] - start, 1.0);

    // Scheduled inside a step: counts from the next step.
    int inner = 0;
    a->scheduleOnce(
        [&](float) {
            a->schedule([&](float) { ++inner; }, 0.25f, "inner");
        },
        0.25f, "outer");
    for (int i = 0; i < 16; ++i) step(1.0f / 64);  // outer fires at 0.25
    EXPECT_EQ(inner, 0);
    // The loop before ended on the step in which outer fired, since 16 / 64 = 0.25. The inner
    // timer therefore needs these 16 steps to reach its own 0.25.
    for (int i = 0; i < 16; ++i) step(1.0f / 64);
    EXPECT_EQ(inner, 1);

    // Unscheduling from inside the callback; repeat counts the calls after the first.
    int self = 0;
    a->schedule([&](float) {
        // With interval 0 a call would follow in each further step of the half second; the count
        // stays at 2 only if removal from inside the callback takes hold at once.
        if (++self == 2) a->unschedule("self");
    }, 0.0f, "self");
    advance(0.5);
    EXPECT_EQ(self, 2);
    int repeated = 0;
    // Interval 0.1, repeat 2, delay 0.5: nothing fires before the delay is over, then one call and
    // two repeats make 3, well within the 2 seconds that follow.
    a->schedule([&](float) { ++repeated; }, 0.1f, 2, 0.5f, "rep");
    advance(0.49);
    EXPECT_EQ(repeated, 0);
    advance(2);
    EXPECT_EQ(repeated, 3);
}

TEST_F(DirectorTest, RescheduleRenewsTheIntervalAndNeverDoubles) {
    Probe* a = make("a");
    runScene(sceneWith(a));
    int calls = 0;
    auto cb = [&](float) { ++calls; };
    a->schedule(cb, 0.5f, "t");
    advance(0.25);
    // Scheduling again under a key in use updates the existing timer. The 0.25 s already waited
    // and the 0.25 s below add up to 0.5 and give one call; starting over would give none, and
    // separate timers would give more than one.
    a->schedule(cb, 0.5f, "t");
    a->schedule(cb, 0.5f, "t");
    advance(0.25);
    EXPECT_EQ(calls, 1) << "elapsed time is kept, one timer only";
    advance(1.0);
    // Another second at an interval of 0.5 adds two calls to the first.
    EXPECT_EQ(calls, 3);
}

TEST_F(DirectorTest, TimerMayRemoveItsNodeOrAnAncestor) {
    Probe* a = make("a");
    runScene(sceneWith(a));
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    a->addChild(parent);
    int calls = 0;
    // By the time this fires the pool has let go of both nodes, so taking the parent out of a
    // drops the last owner of the node whose timer is being run. The engine has to hold on to what
    // it uses until the callback returns, and must not call it again.
    child->schedule([&](float) {
        ++calls;
        parent->removeFromParent();
    }, 0.1f, "t");
    advance(1.0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(a->getChildrenCount(), 0u);
}

TEST_F(DirectorTest, FadeHalvesTheDurationAndBlocksTouches) {
    Probe* a = make("a");
    RefPtr<Probe> keepA(a);
    Scene* sa = sceneWith(a);
    runScene(sa);
    int touches = 0;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) { ++touches; return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, a);

    Probe* b = make("b");
    Scene* sb = sceneWith(b);
    // Of the 1.0 s, the first half covers the old scene and the second half uncovers the new one.
    // In steps of 0.25 the cover goes 128, 255, 128, 0, where 128 is half of 255 rounded up.
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, sb));
    step(0.25f);
    // During the hand-over the running scene is the transition itself; sb becomes the running
    // scene only once the fade is over.
    auto* fade = dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(sa->isVisible());
    EXPECT_FALSE(sb->isVisible());
    EXPECT_EQ(fade->getCoverOpacity(), 128);
    EXPECT_TRUE(a->isRunning()) << "the old scene runs until the hand-over ends";
    tap(Vec2(10, 10));
    // The same listener would take touches if a were alone on stage, so a count of 0 shows that
    // the fade blocks them even though a still runs.
    EXPECT_EQ(touches, 0);
    step(0.25f);
    EXPECT_EQ(fade->getCoverOpacity(), 255);
    step(0.25f);
    // The scenes swap visibility at the midpoint, while the cover is fully opaque, so the change
    // itself is not seen.
    EXPECT_FALSE(sa->isVisible());
    EXPECT_TRUE(sb->isVisible());
    EXPECT_EQ(fade->getCoverOpacity(), 128);
    step(0.25f);
    EXPECT_EQ(fade->getCoverOpacity(), 0);
    // The finished fade asks for its new scene like any other change, and that takes effect one
    // step later. No time has to pass for it.
    step(0);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), sb);
    EXPECT_FALSE(a->isRunning());
    EXPECT_TRUE(b->isRunning());
    EXPECT_NE(std::find(events.begin(), events.end(), "a:cleanup"), events.end());
}

TEST_F(DirectorTest, StoppedLoopDoesNothingAndRestartTakesNoTime) {
    Probe* a = make("a");
    runScene(sceneWith(a));
    int calls = 0;
    a->schedule([&](float dt) {
        ++calls;
        EXPECT_EQ(dt, 0.0f);
    }, 0.0f, "t");
    Director* d = Director::getInstance();
    d->stopAnimation();
    // These five seconds fall in the stopped time and must be neither run now nor made up for
    // later.
    step(5);
    EXPECT_EQ(calls, 0);
    d->startAnimation();
    double before = d->getTotalTime();
    // The first step after a restart still calls the timers, but with a dt of 0, so time spent
    // stopped does not reach them as one big jump.
    step(5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(d->getTotalTime(), before);
}

TEST_F(DirectorTest, EndLeavesEveryScene) {
    Probe* a = make("a");
    runScene(sceneWith(a));
    events.clear();
    Director::getInstance()->end();
    step();
    EXPECT_TRUE(Director::getInstance()->isEnded());
    // Ending takes the running scene through the same exit and cleanup as a replace, with nothing
    // entering after it.
    EXPECT_EQ(events, (std::vector<std::string>{"a:exit", "a:cleanup"}));
}

TEST_F(DirectorTest, DisplayGivesDesignSizesWithExactFit) {
    Director* d = Director::getInstance();
    EXPECT_EQ(d->getWinSize(), Size(320, 568));
    EXPECT_EQ(d->getVisibleSize(), Size(320, 568));
    EXPECT_EQ(d->getVisibleOrigin(), Vec2(0, 0));
    GLView* v = d->getOpenGLView();
    v->setFrameSize(1080, 1920);
    v->setDesignResolutionSize(320, 568, ResolutionPolicy::EXACT_FIT);
    // EXACT_FIT stretches each axis on its own, by 1080 / 320 = 3.375 and 1920 / 568 = about 3.38,
    // so the whole design size stays visible.
    EXPECT_EQ(d->getVisibleSize(), Size(320, 568));
    EXPECT_FLOAT_EQ(v->getScaleX(), 1080.0f / 320);
    EXPECT_FLOAT_EQ(v->getScaleY(), 1920.0f / 568);
    // Dividing by the two scales gives 540 / 3.375 = 160 and 960 / 3.38 = about 284. The centre
    // maps to the centre whichever way the y axis points, so this says nothing about flipping.
    Vec2 p = v->convertFromFrame(Vec2(540, 960));
    EXPECT_FLOAT_EQ(p.x, 160);
    EXPECT_FLOAT_EQ(p.y, 284);
}

// A change requested while a fade runs ends the hand-over at once: both scenes it held leave and
// are cleaned up, so nothing of them runs on outside any scene.
TEST_F(DirectorTest, ReplaceDuringAFadeEndsBothScenesItHeld) {
    Probe* a = make("a");
    RefPtr<Probe> keepA(a);
    runScene(sceneWith(a));
    Probe* b = make("b");
    RefPtr<Probe> keepB(b);
    int bTimer = 0, bAction = 0;
    b->schedule([&](float) { ++bTimer; }, 0.1f, "t");
    Node* mover = Node::create();
    b->addChild(mover);
    // RepeatForever does not end by itself, so only the cleanup of b's tree can stop it. It sits
    // on a child to show that cleanup reaches below the layer.
    mover->runAction(RepeatForever::create(Sequence::create(
        {DelayTime::create(0.1f), CallFunc::create([&] { ++bAction; })})));
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, sceneWith(b)));
    // At 0.3 s of 1.0 s the fade is still covering the old scene, yet b is already running beside
    // a, so both have to be taken off stage.
    advance(0.3);
    ASSERT_TRUE(b->isRunning());
    Probe* c = make("c");
    Director::getInstance()->replaceScene(sceneWith(c));
    step();
    EXPECT_TRUE(c->isRunning());
    EXPECT_FALSE(a->isRunning());
    EXPECT_FALSE(b->isRunning());
    for (const char* e : {"a:exit", "a:cleanup", "b:exit", "b:cleanup"})
        EXPECT_NE(std::find(events.begin(), events.end(), e), events.end()) << e;
    // Values after the switch. Anything of b's that survived would fire every 0.1 s and raise them
    // in the next second.
    const int timerThen = bTimer, actionThen = bAction;
    advance(1.0);
    EXPECT_EQ(bTimer, timerThen);
    EXPECT_EQ(bAction, actionThen);
    // A count of zero also covers the actions of the fade that was cut short.
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
}

TEST_F(DirectorTest, FadeOverARunningFadeLetsTheFirstOldSceneLeave) {
    Probe* a = make("a");
    RefPtr<Probe> keepA(a);
    runScene(sceneWith(a));
    int aTimer = 0;
    a->schedule([&](float) { ++aTimer; }, 0.1f, "t");
    Probe* b = make("b");
    RefPtr<Probe> keepB(b);
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, sceneWith(b)));
    advance(0.3);
    Probe* c = make("c");
    Scene* sc = sceneWith(c);
    // Now the running fade is itself the scene being left. The scenes it held, a among them, must
    // exit with it and not stay on stage underneath the new fade.
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, sc));
    // Long enough for the second fade's 1.0 s and for the further step in which it hands over to
    // sc.
    advance(1.2);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), sc);
    EXPECT_FALSE(a->isRunning());
    EXPECT_FALSE(b->isRunning());
    for (const char* e : {"a:exit", "a:cleanup", "b:exit", "b:cleanup"})
        EXPECT_NE(std::find(events.begin(), events.end(), e), events.end()) << e;
    // a's timer shows whether a still runs unseen: a leftover would add about ten calls in the
    // next second.
    const int then = aTimer;
    advance(1.0);
    EXPECT_EQ(aTimer, then);
}

// A scene that never came on stage (dropped by a later request or popped before the switch)
// is cleaned up: its actions no longer keep its nodes alive.
TEST_F(DirectorTest, ScenesDroppedBeforeTheSwitchAreCleanedUp) {
    Probe* a = make("a");
    runScene(sceneWith(a));
    Director* d = Director::getInstance();
    const long before = Ref::liveCount();
    {
        Probe* b = make("b");
        // The long delay keeps the action pending, so it cannot finish by itself within the test
        // and has to be removed by b's cleanup.
        b->runAction(Sequence::create(DelayTime::create(5.0f), CallFunc::create([] {})));
        d->replaceScene(sceneWith(b));
        d->replaceScene(sceneWith(make("c")));
        step();
    }
    {
        Probe* e = make("e");
        e->runAction(Sequence::create(DelayTime::create(5.0f), CallFunc::create([] {})));
        d->pushScene(sceneWith(e));
        // Popped before a step has run, so e never enters and there is no exit step to hang its
        // cleanup on.
        d->popScene();
        step();
    }
    {
        d->pushScene(sceneWith(make("f")));
        step();
        d->pushScene(sceneWith(make("g")));
        step();
        d->popScene();
        // Two pops before a single step: g was running and f covered, and f must be cleaned up
        // although it does not return to the stage in between.
        d->popScene();
        step();
    }
    for (const char* ev : {"b:cleanup", "e:cleanup", "f:cleanup", "g:cleanup"})
        EXPECT_NE(std::find(events.begin(), events.end(), ev), events.end()) << ev;
    EXPECT_EQ(d->getActionManager()->getNumberOfRunningActions(), 0u);
    EXPECT_LE(Ref::liveCount(), before + 3) << "only c's scene and probe are left";
}

// Push with a fade, pop back during it and after it: the covered scene comes back with its timers.
TEST_F(DirectorTest, PushedFadePoppedDuringAndAfterTheHandOver) {
    Probe* a = make("a");
    RefPtr<Probe> keepA(a);
    Scene* sa = sceneWith(a);
    runScene(sa);
    int ticks = 0;
    a->schedule([&](float) { ++ticks; }, 0.0f, "tick");
    Director* d = Director::getInstance();
    // 0.3 pops in the middle of the fade and 1.2 after its hand-over; a must come back the same
    // way in both rounds.
    for (double popAfter : {0.3, 1.2}) {
        Probe* b = make("b");
        RefPtr<Probe> keepB(b);
        d->pushScene(TransitionFade::create(1.0f, sceneWith(b)));
        advance(popAfter);
        EXPECT_TRUE(b->isRunning()) << popAfter;
        d->popScene();
        step();
        EXPECT_EQ(d->getRunningScene(), sa) << popAfter;
        EXPECT_TRUE(a->isRunning()) << popAfter;
        // By 1.2 s the fade has hidden sa at its midpoint, so coming back includes being made
        // visible again.
        EXPECT_TRUE(sa->isVisible()) << popAfter;
        EXPECT_FALSE(b->isRunning()) << popAfter;
        EXPECT_EQ(d->getSceneStackSize(), 1u);
        const int then = ticks;
        step();
        // Exactly one more tick in one step shows that a's timer runs again and was not added a
        // second time.
        EXPECT_EQ(ticks, then + 1) << popAfter;
    }
    // Both rounds name their probe b, so one cleanup from each gives 2.
    EXPECT_EQ(std::count(events.begin(), events.end(), "b:cleanup"), 2);
}

TEST_F(DirectorTest, EndDuringAFadeLeavesAndCleansUpBothScenes) {
    Probe* a = make("a");
    RefPtr<Probe> keepA(a);
    runScene(sceneWith(a));
    Probe* b = make("b");
    RefPtr<Probe> keepB(b);
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, sceneWith(b)));
    // Both scenes are on stage at this point, so ending has to take two of them through exit and
    // cleanup, not just the one on top.
    advance(0.3);
    Director::getInstance()->end();
    step();
    EXPECT_FALSE(a->isRunning());
    EXPECT_FALSE(b->isRunning());
    for (const char* e : {"a:exit", "a:cleanup", "b:exit", "b:cleanup"})
        EXPECT_NE(std::find(events.begin(), events.end(), e), events.end()) << e;
}

// A screen's request made in the step where a fade ends wins over the fade's own hand-over.
TEST_F(DirectorTest, RequestInTheFadesLastStepWins) {
    Probe* a = make("a");
    runScene(sceneWith(a));
    Director* d = Director::getInstance();
    // The first round replaces the fade with c; the second pushes c over it, so the fade stays on
    // the stack and must still finish after the pop.
    for (bool push : {false, true}) {
        Probe* b = make(push ? "b2" : "b");
        RefPtr<Probe> keepB(b);
        Scene* sb = sceneWith(b);
        d->replaceScene(TransitionFade::create(1.0f, sb));
        // Three steps of 0.25 bring the 1.0 s fade to 0.75, so the fourth one ends it.
        step(0.25f);
        step(0.25f);
        step(0.25f);
        Probe* c = make("c");
        RefPtr<Probe> keepC(c);
        Scene* sc = sceneWith(c);
        // The queue runs at the head of the step, before actions, so this request is already
        // waiting when the fade asks for its own scene. Normally the last request wins; here the
        // fade has to give way, or c would be dropped.
        d->runLater([&] {
            if (push) d->pushScene(sc);
            else d->replaceScene(sc);
        });
        step(0.25f);  // the fade ends in this step
        step(0);
        EXPECT_EQ(d->getRunningScene(), sc) << push;
        EXPECT_TRUE(c->isRunning()) << push;
        if (!push) {
            EXPECT_FALSE(b->isRunning());
            continue;
        }
        // Back from the pushed scene the fade ends and its new scene stays.
        d->popScene();
        step(0.25f);
        step(0);
        EXPECT_EQ(d->getRunningScene(), sb);
        EXPECT_TRUE(b->isRunning());
        // One more step with time in it checks that the finished fade does not ask for another
        // switch.
        step(0.25f);
        EXPECT_EQ(d->getRunningScene(), sb);
    }
}

namespace {
// A layer whose exit step asks for another scene (a screen that hands over as it leaves).
class RequestOnExit : public Layer {
public:
    static RequestOnExit* create(Scene* next) {
        auto* l = new RequestOnExit();
        l->init();
        l->next_ = next;
        l->autorelease();
        return l;
    }
    void onExit() override {
        Layer::onExit();
        if (next_) Director::getInstance()->replaceScene(next_);
        // Cleared so that a second exit would not ask for the same scene again.
        next_ = nullptr;
    }
    // Not owned: whoever passes the scene in keeps it alive until the exit step has handed it to
    // the director.
    Scene* next_ = nullptr;
};
}  // namespace

TEST_F(DirectorTest, RequestFromTheLeavingScenesExitStepComesAfterTheSwitch) {
    Probe* c = make("c");
    RefPtr<Probe> keepC(c);
    // The exiting layer has only a plain pointer to this scene, and the pool lets go of it at the
    // end of a step, so the test has to own it until the director takes it.
    RefPtr<Scene> sc(sceneWith(c));
    Scene* sa = Scene::create();
    sa->addChild(RequestOnExit::create(sc.get()));
    runScene(sa);
    Probe* b = make("b");
    RefPtr<Probe> keepB(b);
    int bTimer = 0;
    b->schedule([&](float) { ++bTimer; }, 0.0f, "t");
    Director::getInstance()->replaceScene(sceneWith(b));
    // The switch to b is under way when the old layer asks for c. That request has to wait for the
    // next step; taking it at once would drop b halfway through its entrance.
    step();
    EXPECT_TRUE(b->isRunning());
    EXPECT_EQ(std::count(events.begin(), events.end(), "b:cleanup"), 0) << "b came on stage intact";
    // b gets a full turn on stage: its timer fires in the same step that brought it on.
    EXPECT_EQ(bTimer, 1);
    step();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), sc.get());
    // Still 1, because b leaves before the timers of the second step run.
    EXPECT_EQ(bTimer, 1);
}

// Other threads post while the engine is torn down and started afresh, and ask for the director
// meanwhile: a post reaches a live director, never a freed one, and no moment lets a second
// director be made (the leak check would see the one overwritten).
TEST(DirectorThreadsTest, PostsAndLookupsDuringResetsAndDestruction) {
    Director::resetForTests();
    std::atomic<bool> stop{false};
    std::atomic<int> ran{0};
    // post() is called on the class and not through a pointer from getInstance(), which a reset on
    // the main thread could free before it is used.
    std::thread poster([&] {
        while (!stop) Director::post([&ran] { ++ran; });
    });
    // The returned pointer is dropped at once, since the director behind it may be gone a moment
    // later.
    std::thread asker([&] {
        while (!stop) Director::getInstance();
    });
    // At least 200 rounds, and on until posts have come through in some of them.
    for (int i = 0; i < 200 || (ran < 20 && i < 1000000); ++i) {
        // Every tenth round destroys the director outright, so that the next lookup, from this
        // thread or from the asker, has to make it.
        if (i % 10 == 9)
            Director::destroyInstance();
        else
            Director::resetForTests();
        // Queued posts run here. The loop goes on until 20 have run, and the cap of 1,000,000
        // rounds ends it should the poster never get through.
        Director::getInstance()->step(0);
    }
    stop = true;
    // Both threads must be finished before the last destroy: a late getInstance() from the asker
    // would make a new director and the null check would fail.
    poster.join();
    asker.join();
    EXPECT_GT(ran.load(), 0);
    Director::destroyInstance();
    // peekInstance() looks without creating; getInstance() could never show that the director is
    // gone.
    EXPECT_EQ(Director::peekInstance(), nullptr);
    Director::resetForTests();
}
