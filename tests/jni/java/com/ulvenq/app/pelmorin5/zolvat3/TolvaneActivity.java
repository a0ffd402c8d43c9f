package com.ulvenq.app.pelmorin5.zolvat3;

import java.io.File;
import java.lang.ref.WeakReference;
import java.net.URL;
import java.net.URLClassLoader;
import java.util.ArrayList;
import java.util.List;

// The activity as the JVM suite sees it: the static methods the bridge calls, which record their
// arguments and answer scripted values, the native callbacks, and helpers that fire those
// callbacks from Java threads of their own.
public class TolvaneActivity {
    static {
        // The test binary carries the natives itself (a library linked into the program).
        System.loadLibrary("velmijnitest");
    }

    // Scripted answers.
    static boolean installed;
    static boolean videoLoaded;
    static boolean movieEnd;
    static boolean movieReward;
    static String sha256 = "";
    static String uuid = "";
    static String appVer = "";
    // A method that throws instead of answering.
    static String throwIn = "";

    private static final List<String> calls = new ArrayList<>();
    // Every string that crossed the bridge, to see that the native side let go of it.
    private static final List<WeakReference<String>> crossed = new ArrayList<>();

    // the bridge's static methods

    static boolean checkIntalledApp_Java(String packageName) {
        record("checkIntalledApp_Java", packageName);
        return installed;
    }

    static void sendMail_Java(String to, String subject, String body) {
        record("sendMail_Java", to, subject, body);
    }

    static void shareSNS_Java(int type, String text, String url, String path) {
        record("shareSNS_Java", Integer.toString(type), text, url, path);
    }

    static String createSha256(String text) {
        record("createSha256", text);
        return answer(sha256);
    }

    static String getUUID() {
        record("getUUID");
        return answer(uuid);
    }

    static String getAppVer() {
        record("getAppVer");
        return answer(appVer);
    }

    static void requestPurchasing_Java(String productId) {
        record("requestPurchasing_Java", productId);
    }

    static boolean isLoadVideo_Java() {
        record("isLoadVideo_Java");
        return videoLoaded;
    }

    static boolean isAdMovieEnd_Java() {
        record("isAdMovieEnd_Java");
        return movieEnd;
    }

    static boolean isAdMovieReward_Java() {
        record("isAdMovieReward_Java");
        return movieReward;
    }

    // The message-box channel: the command is the title.
    static void showDialog(String title, String message) {
        record("showDialog", title, message);
    }

    // the native callbacks

    static native void dissmissInterstitial();
    static native void completeAdMovie();
    static native void cancelAdMovie();
    static native void onSuccess(String productId);
    static native void onCancel();
    static native void exitApp();
    static native void addCoin();
    static native void shareOK();
    static native void shareCancel();
    static native void setUniqueID(String uid);
    static native void setPoint(String kind, String value);
    static native void makeRewardInfoFile(String appId, String reward, String value, String limit);

    // test helpers

    static synchronized void reset() {
        installed = videoLoaded = movieEnd = movieReward = false;
        sha256 = uuid = appVer = throwIn = "";
        calls.clear();
        crossed.clear();
    }

    // The calls since the last take, as "method(arg|arg)", non-ASCII escaped as \\uXXXX per
    // UTF-16 unit, so the native side's own conversion plays no part in the comparison.
    static synchronized String[] takeCalls() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }

    // True once every string that crossed the bridge can be collected: the native side holds no
    // reference to any of them.
    static boolean crossedStringsCollected() {
        for (int attempt = 0; attempt < 5; ++attempt) {
            System.gc();
            boolean all = true;
            synchronized (TolvaneActivity.class) {
                for (WeakReference<String> w : crossed) all &= w.get() == null;
            }
            if (all) return true;
        }
        return false;
    }

    static synchronized int crossedCount() {
        return crossed.size();
    }

    // Threads the VM knows of, as text for the native side.
    static String liveThreads() {
        return Integer.toString(Thread.getAllStackTraces().size());
    }

    // Calls one native callback on a new Java thread and waits for it; "" or the failure.
    static String fire(String name, String[] args) throws InterruptedException {
        final String[] failure = {""};
        Thread t = new Thread(() -> {
            try {
                dispatch(name, args);
            } catch (Throwable e) {
                failure[0] = e.toString();
            }
        }, "java-side " + name);
        t.start();
        t.join();
        return failure[0];
    }

    // Calls one native callback on `count` new Java threads released together, and waits for
    // them all; "" or the first failure.
    static String fireTogether(String name, String[] args, int count) throws InterruptedException {
        final java.util.concurrent.CountDownLatch start = new java.util.concurrent.CountDownLatch(1);
        final String[] failure = {""};
        List<Thread> threads = new ArrayList<>();
        for (int i = 0; i < count; ++i) {
            Thread t = new Thread(() -> {
                try {
                    start.await();
                    dispatch(name, args);
                } catch (Throwable e) {
                    synchronized (failure) {
                        if (failure[0].isEmpty()) failure[0] = e.toString();
                    }
                }
            }, "java-side " + name + " " + i);
            t.start();
            threads.add(t);
        }
        start.countDown();
        for (Thread t : threads) t.join();
        return failure[0];
    }

    private static void dispatch(String name, String[] a) {
        switch (name) {
        case "dissmissInterstitial": dissmissInterstitial(); break;
        case "completeAdMovie": completeAdMovie(); break;
        case "cancelAdMovie": cancelAdMovie(); break;
        case "onSuccess": onSuccess(a[0]); break;
        case "onCancel": onCancel(); break;
        case "exitApp": exitApp(); break;
        case "addCoin": addCoin(); break;
        case "shareOK": shareOK(); break;
        case "shareCancel": shareCancel(); break;
        case "setUniqueID": setUniqueID(a[0]); break;
        case "setPoint": setPoint(a[0], a[1]); break;
        case "makeRewardInfoFile": makeRewardInfoFile(a[0], a[1], a[2], a[3]); break;
        default: throw new IllegalArgumentException("no callback " + name);
        }
    }

    // the ad order, asked from Java threads

    private static Thread orderReader;
    private static final List<String> orders = new ArrayList<>();

    // Asks for the ad order once on a new thread; the answer as "a,b,c", or "null".
    static String askOrder() throws InterruptedException {
        final String[] out = {""};
        Thread t = new Thread(() -> out[0] = text(YrtVideoReward.setPriorityArray()), "java-side order");
        t.start();
        t.join();
        return out[0];
    }

    // Starts a thread that asks for the ad order `count` times, as fast as it can.
    static void startOrderReader(int count) {
        synchronized (orders) {
            orders.clear();
        }
        orderReader = new Thread(() -> {
            for (int i = 0; i < count; ++i) {
                String o = text(YrtVideoReward.setPriorityArray());
                synchronized (orders) {
                    orders.add(o);
                }
            }
        }, "java-side order reader");
        orderReader.start();
    }

    static boolean orderReaderRunning() {
        return orderReader.isAlive();
    }

    static String[] joinOrderReader() throws InterruptedException {
        orderReader.join();
        synchronized (orders) {
            return orders.toArray(new String[0]);
        }
    }

    private static String text(int[] order) {
        if (order == null) return "null";
        StringBuilder b = new StringBuilder();
        for (int i = 0; i < order.length; ++i) {
            if (i > 0) b.append(',');
            b.append(order[i]);
        }
        return b.toString();
    }

    // an activity without the bridge's methods

    private static URLClassLoader bareLoader;

    // The runner class of the bare activity (compiled into `dir`), in a loader of its own that
    // does not see this class: natives of that runner find the bare activity by name.
    static Class<?> bareRunner(String dir) throws Exception {
        bareLoader = new URLClassLoader(new URL[] {new File(dir).toURI().toURL()},
                                        ClassLoader.getPlatformClassLoader());
        return bareLoader.loadClass("com.ulvenq.app.pelmorin5.zolvat3.BareRunner");
    }

    // recording

    private static synchronized void record(String method, String... args) {
        if (method.equals(throwIn)) throw new IllegalStateException("scripted failure in " + method);
        StringBuilder b = new StringBuilder(method).append('(');
        for (int i = 0; i < args.length; ++i) {
            if (i > 0) b.append('|');
            crossed.add(new WeakReference<>(args[i]));
            escape(b, args[i]);
        }
        calls.add(b.append(')').toString());
    }

    private static void escape(StringBuilder b, String s) {
        for (int i = 0; i < s.length(); ++i) {
            char c = s.charAt(i);
            if (c < 0x20 || c > 0x7e || c == '|' || c == '\\') b.append(String.format("\\u%04X", (int) c));
            else b.append(c);
        }
    }

    private static synchronized String answer(String scripted) {
        String out = new String(scripted);
        crossed.add(new WeakReference<>(out));
        return out;
    }
}
