package com.ulvenq.app.pelmorin5.zolvat3;

// An activity that lacks the bridge's methods; getUUID exists with another signature.
public class TolvaneActivity {
    static int getUUID() {
        return 7;
    }
}
