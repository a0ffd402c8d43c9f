package com.ulvenq.app.pelmorin5.zolvat3;

// The reward-video mediator: asks the native side in which order to try its ad networks.
public class YrtVideoReward {
    static {
        System.loadLibrary("velmijnitest");
    }

    static native int[] setPriorityArray();
}
