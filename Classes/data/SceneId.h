#pragma once

// The scene id kept in the engine key "current_scene": which screen the header, footer, item
// picker and shop act for. Screens without an id of their own keep the one they inherit.
enum class SceneId : int {
    None = 0,
    Room = 1,
    Club = 3,
    Casino = 4,
    Sumo = 5,
    Chouhan = 6,
    Kabu = 7,
    Work = 8,
    Shop = 9,
    Repayment = 10,
    StatusMenu = 11,
    Options = 15,  // options and gold-wing purchase
    // The item picker's caller id on the episode event (it offers the magnet); never written as
    // the current scene.
    EpisodeEvent = 16,
};

constexpr int toInt(SceneId id) { return static_cast<int>(id); }
