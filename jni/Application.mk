# ndk-build settings for the game library (see Android.mk).
APP_ABI := armeabi-v7a arm64-v8a
APP_PLATFORM := android-21
APP_STL := c++_shared
APP_CPPFLAGS := -std=c++17 -frtti -Wall -Wextra
APP_OPTIM := release
