/*
 * Turns a typed share answer into the matching native callback and reports whether it was one.
 */
#include "ShareCommands.h"

#include <ostream>
#include <thread>

#include "data/AppPlatform.h"
#include "jni/NativeCallbacks.h"

bool answerShare(const std::string& answer, std::ostream& out) {
    const bool ok = answer == "ok";
    if (!ok && answer != "cancel") return false;
    // Only a notice: the callback is still sent and the result is still true.
    if (!AppPlatform::getShareDelegate()) out << "no screen waits for a share answer\n";
    std::thread java([ok] {
        if (ok)
            Java_com_ulvenq_app_pelmorin5_zolvat3_TolvaneActivity_shareOK(nullptr, nullptr);
        else
            Java_com_ulvenq_app_pelmorin5_zolvat3_TolvaneActivity_shareCancel(nullptr, nullptr);
    });
    java.join();
    return true;
}
