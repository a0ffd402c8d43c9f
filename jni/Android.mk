# Native build of the game library for Android (ndk-build). The library holds the game's classes,
# the engine layer, the exported native callbacks and the start-up hook; the app's activity loads
# it with System.loadLibrary("velmisquor").
LOCAL_PATH := $(call my-dir)
ROOT_PATH := $(LOCAL_PATH)/..

# Every .cpp below a folder, relative to LOCAL_PATH.
velmi_sources = $(patsubst $(LOCAL_PATH)/%,%,$(shell find $(1) -name '*.cpp' | sort))

# --- the engine layer -----------------------------------------------------------------------
include $(CLEAR_VARS)
LOCAL_MODULE := velmi_engine_static
LOCAL_MODULE_FILENAME := libvelmiengine
LOCAL_SRC_FILES := $(call velmi_sources,$(ROOT_PATH)/engine)
LOCAL_C_INCLUDES := $(ROOT_PATH)
LOCAL_EXPORT_C_INCLUDES := $(ROOT_PATH)
# jni.h comes with the NDK: the Java-call utility talks to the app's VM.
LOCAL_CFLAGS := -DVELMI_HAVE_JNI=1
LOCAL_EXPORT_CFLAGS := -DVELMI_HAVE_JNI=1
LOCAL_STATIC_LIBRARIES := curl_static png_static pugixml_static
# Header-only: the engine's JSON reader and the asset update's manifest.
LOCAL_HEADER_LIBRARIES := rapidjson picojson
LOCAL_EXPORT_LDLIBS := -llog -lz
include $(BUILD_STATIC_LIBRARY)

# --- the game library -----------------------------------------------------------------------
include $(CLEAR_VARS)
LOCAL_MODULE := velmisquor_shared
LOCAL_MODULE_FILENAME := libvelmisquor
LOCAL_SRC_FILES := $(call velmi_sources,$(ROOT_PATH)/Classes) \
                   $(call velmi_sources,$(LOCAL_PATH))
LOCAL_C_INCLUDES := $(ROOT_PATH)/Classes $(LOCAL_PATH)
# Whole archive: the engine's JNI_OnLoad must stay in the library though nothing calls it.
LOCAL_WHOLE_STATIC_LIBRARIES := velmi_engine_static
LOCAL_STATIC_LIBRARIES := sqlite3_static
# Header-only: the server replies are read with RapidJSON and picojson.
LOCAL_HEADER_LIBRARIES := rapidjson picojson
LOCAL_LDLIBS := -landroid
include $(BUILD_SHARED_LIBRARY)

# Third-party libraries, each an ndk-build module found on NDK_MODULE_PATH.
$(call import-module,sqlite3)
$(call import-module,curl)
$(call import-module,png)
$(call import-module,pugixml)
$(call import-module,rapidjson)
$(call import-module,picojson)
