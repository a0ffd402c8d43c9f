package com.ulvenq.app.pelmorin5.zolvat3;

// Runs native test code from a class whose loader sees only the bare activity.
public class BareRunner {
    static native void runNative();

    static void run() {
        runNative();
    }
}
