// 200 HTTP requests in flight against the loopback server while the engine steps: the worst
// step time shows whether the network work ever holds up the engine thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "engine/app/Director.h"
#include "engine/network/HttpClient.h"
#include "harness/HttpTestServer.h"

namespace {
void BM_Http200InFlightWhileStepping(benchmark::State& state) {
    HttpTestServer server;
    if (!server.start()) {
        state.SkipWithError("no loopback port");
        return;
    }
    // The 5 ms delay keeps replies pending across steps. Request 7 sends "uno=7" and gets 4096 + 5
    // bytes back.
    server.route("", "/echo", [](const HttpTestServer::Request& r) {
        HttpTestServer::Reply reply = HttpTestServer::text(std::string(4096, 'r') + r.body);
        reply.delayMs = 5;
        return reply;
    });
    engine::Director::resetForTests();
    auto* director = engine::Director::getInstance();
    auto* client = engine::HttpClient::getInstance();
    const int kRequests = 200;
    double worst = 0;
    long steps = 0;
    for (auto _ : state) {
        // Each callback shares ownership of the counter, so one that runs after a timed-out
        // iteration still has a live int. The int is not atomic, so callbacks must run on this
        // thread, which reads it between steps.
        auto done = std::make_shared<int>(0);
        for (int i = 0; i < kRequests; ++i) {
            auto* req = new engine::HttpRequest();
            req->setUrl(server.url("/echo"));
            req->setRequestType(engine::HttpRequest::Type::POST);
            std::string body = "uno=" + std::to_string(i);
            req->setRequestData(body.data(), body.size());
            req->setResponseCallback([done](engine::HttpClient*, engine::HttpResponse*) { ++*done; });
            client->send(req);
            // Drops the reference that came with new, and only after send has been given the
            // request.
            req->release();
        }
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (*done < kRequests && std::chrono::steady_clock::now() < limit) {
            auto t0 = std::chrono::steady_clock::now();
            director->step(1.0f / 60);
            // The clock is read again before the sleep below, so the 1 ms pause never counts as
            // step time.
            worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            ++steps;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (*done < kRequests) state.SkipWithError("requests did not finish in 30 s");
    }
    // Both figures span the whole run, not one iteration: the worst step is held in seconds, so
    // 0.004 is reported as 4, and the steps are a total.
    state.counters["worst_step_ms"] = worst * 1000;
    state.counters["steps"] = static_cast<double>(steps);
    engine::HttpClient::destroyInstance();
    director->step(0);
    server.stop();
}
BENCHMARK(BM_Http200InFlightWhileStepping)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace
