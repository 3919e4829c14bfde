#include "app/WebApp.h"

#include "backends/web/WebBackend.h"
#include "clients/Store.h"
#include "engine/Gui.h"
#include "engine/Json.h"
#include "engine/TextMetrics.h"
#include "engine/World.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {
constexpr const char* StoreFolder = "/kelpira";
constexpr const char* Canvas = "#canvas";
constexpr size_t FrameTimesKept = 1 << 14;
constexpr int SaveAnswerLimitMs = 5000;
constexpr double FirstRetryWaitMs = 1000;
constexpr double LastRetryWaitMs = 30000;

// clang-format off
// (JavaScript: the formatter would take it for C++.)

// Calls back kelpira_store_loaded(1) once the folder holds what IndexedDB kept, or (0) when the
// browser refuses storage (the folder then lives in memory only).
EM_JS(void, LoadStoreFolder, (const char* folder), {
    const path = UTF8ToString(folder);
    const refused = function(reason) {
        console.warn("kelpira: the browser keeps no storage (" + reason + "); scores last for this visit only");
        _kelpira_store_loaded(0);
    };
    try {
        FS.mkdir(path);
        if (typeof indexedDB === "undefined")
            return refused("no IndexedDB");
        FS.mount(IDBFS, {}, path);
        FS.syncfs(true, function(error) { error ? refused(String(error)) : _kelpira_store_loaded(1); });
    } catch (error) {
        refused(String(error));
    }
});

// Writes the folder back to IndexedDB; calls back kelpira_store_saved(ok) once, whatever the
// browser does: a save it has not answered within the limit counts as failed (over its quota, it
// may never answer). After a failure the next save opens the database again, so that one wiped
// while the page is open is made anew and written in full (every file is newer than its records).
EM_JS(void, SaveStoreFolder, (const char* folder, int limitMs), {
    const path = UTF8ToString(folder);
    let answered = false;
    const answer = function(error) {
        if (answered)
            return;
        answered = true;
        if (error) {
            console.warn("kelpira: the store was not saved to the browser (" + error + "); it is tried again");
            delete IDBFS.dbs[path];
        }
        _kelpira_store_saved(error ? 0 : 1);
    };
    setTimeout(function() { answer("no answer in " + limitMs + " ms"); }, limitMs);
    try {
        FS.syncfs(false, answer);
    } catch (error) {
        answer(String(error));
    }
});
// Asks the page's server at once whether its score service is behind this origin;
// AwaitDeployment calls back kelpira_deployment_read(1) if it is, (0) for any other answer or
// none: a plain static server has no /deployment.json, and a page started with no network has no
// service to reach either.
EM_JS(void, AskDeployment, (), {
    Module.kelpiraDeployment = fetch("/deployment.json", { credentials: "omit", redirect: "error", cache: "no-store" })
        .then(function(answer) { return answer.ok ? answer.json() : null; })
        .then(function(setting) { return !!setting && setting.scores === "this-origin"; })
        .catch(function() { return false; });
});

EM_JS(void, AwaitDeployment, (), {
    Module.kelpiraDeployment.then(function(here) { _kelpira_deployment_read(here ? 1 : 0); });
});
// clang-format on

std::vector<std::string> Words(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// The run in the page, alive until the page closes.
class BrowserRun {
  public:
    BrowserRun(const GameInstaller& install, const PageServicesInstaller& installServices)
        : app([](const Options&,
                 std::string& error) { return WebBackend::Create(Canvas, GuiFontPath(), error); },
              [this, install](World& world, const Options& options) {
                  install(world, options);
                  this->world = &world;
              },
              [this, installServices](World& world, const Options& options) {
                  installServices(world, options, scoresHere);
              }) {
        frameTimes.reserve(FrameTimesKept);
    }

    void StoreLoaded(bool persistent) {
        this->persistent = persistent;
        AwaitDeployment();
    }

    void Begin(bool scoresHere) {
        this->scoresHere = scoresHere;
        std::vector<std::string> words{"kelpira", "--touch", "--data-dir", StoreFolder};
        for (std::string& word :
             Words(emscripten_run_script_string("new URLSearchParams(location.search).get('args') || ''")))
            words.push_back(std::move(word));
        std::vector<const char*> argv;
        for (const std::string& word : words)
            argv.push_back(word.c_str());
        if (auto exit = app.Start(static_cast<int>(argv.size()), argv.data())) {
            std::fprintf(stderr, "kelpira: the game did not start (exit status %d)\n", *exit);
            return;
        }
        world->GetStore().SetLastsForTheVisitOnly(!persistent);
        WatchStore();
        emscripten_set_main_loop_arg([](void* run) { static_cast<BrowserRun*>(run)->Frame(); }, this, 0,
                                     false);
    }

    // A failed save is tried again after a wait that doubles up to a limit; what the game wrote
    // stays in the page's memory meanwhile.
    void Saved(bool ok) {
        saving = false;
        world->GetStore().SetLastsForTheVisitOnly(!ok);
        if (ok) {
            retryWaitMs = 0;
            return;
        }
        written = true;
        retryWaitMs = retryWaitMs == 0 ? FirstRetryWaitMs : std::min(retryWaitMs * 2, LastRetryWaitMs);
        nextSaveAt = emscripten_get_now() + retryWaitMs;
    }

    const std::string& State() {
        JsonWriter json;
        json.BeginObject();
        if (world) {
            json.Field("frame", static_cast<unsigned long long>(world->GetClock().Frame()))
                .Field("scene", world->ActiveScene());
            json.Key("state").BeginObject();
            if (world->GetTraceHooks().writeState)
                world->GetTraceHooks().writeState(json);
            json.EndObject();
        }
        json.EndObject();
        state = json.Text();
        return state;
    }

    // The screen as the game has it (pixels, pixels to a CSS pixel, safe-area insets), the last
    // frame's buttons and images with their rectangles and its labels' texts, for the page's tests.
    const std::string& Screen() {
        JsonWriter json;
        json.BeginObject();
        if (world) {
            ScreenSize screen = world->Screen();
            const ScreenInsets& safe = screen.safeArea;
            json.Field("width", screen.width)
                .Field("height", screen.height)
                .Field("pointScale", screen.pointScale);
            json.Key("safeArea").Value(Rect{safe.left, safe.top, safe.right, safe.bottom});
            json.Key("controls").BeginArray();
            for (const GuiCall& call : world->GetGui().Calls()) {
                if (call.op == GuiCall::Op::Label)
                    continue;
                json.BeginObject().Field("op", OpName(call.op)).Field("rect", call.rect);
                json.Field("name", call.texture ? call.texture->Name() : call.text).EndObject();
            }
            json.EndArray();
            json.Key("texts").BeginArray();
            for (const GuiCall& call : world->GetGui().Calls())
                if (call.op == GuiCall::Op::Label)
                    json.Value(call.text);
            json.EndArray();
        }
        json.EndObject();
        state = json.Text();
        return state;
    }

    // Every committed write to the store, the leaderboard's too, is saved at the end of its frame.
    void WatchStore() {
        if (sqlite3* db = world->GetStore().Database())
            sqlite3_commit_hook(
                db,
                [](void* run) {
                    static_cast<BrowserRun*>(run)->written = true;
                    return 0;
                },
                this);
    }

    // Milliseconds that each frame's step took since the last call, as a JSON array.
    const std::string& TakeFrameTimes() {
        JsonWriter json;
        json.BeginArray();
        for (double ms : frameTimes)
            json.Value(ms);
        json.EndArray();
        frameTimes.clear();
        state = json.Text();
        return state;
    }

  private:
    void Frame() {
        double began = emscripten_get_now();
        bool going = app.Step();
        if (frameTimes.size() < frameTimes.capacity())
            frameTimes.push_back(emscripten_get_now() - began);
        if (!going) {
            emscripten_cancel_main_loop();
            app.Finish();
        }
        if (persistent && written && !saving && emscripten_get_now() >= nextSaveAt) {
            written = false;
            saving = true;
            SaveStoreFolder(StoreFolder, SaveAnswerLimitMs);
        }
    }

    App app;
    World* world = nullptr;
    std::string state;
    std::vector<double> frameTimes; // for the page's benchmark
    bool persistent = false;
    bool scoresHere = false; // the page's server has the score service behind its origin
    bool written = false;    // a commit since the last save began
    bool saving = false;
    double retryWaitMs = 0; // after failed saves in a row
    double nextSaveAt = 0;
};

BrowserRun* run = nullptr;
} // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void kelpira_store_loaded(int persistent) {
    run->StoreLoaded(persistent != 0);
}

EMSCRIPTEN_KEEPALIVE void kelpira_deployment_read(int scoresHere) {
    run->Begin(scoresHere != 0);
}

EMSCRIPTEN_KEEPALIVE void kelpira_store_saved(int ok) {
    run->Saved(ok != 0);
}

// The game-wide state of this frame as JSON, for the page's tests.
EMSCRIPTEN_KEEPALIVE const char* kelpira_state() {
    return run ? run->State().c_str() : "{}";
}

// The screen and the last frame's controls as JSON, for the page's tests.
EMSCRIPTEN_KEEPALIVE const char* kelpira_screen() {
    return run ? run->Screen().c_str() : "{}";
}

// The time each frame's step took since the last call (the first 16384), for benchmarks.
EMSCRIPTEN_KEEPALIVE const char* kelpira_take_frame_times() {
    return run ? run->TakeFrameTimes().c_str() : "[]";
}
}

int RunInBrowser(const GameInstaller& install, const PageServicesInstaller& installServices) {
    run = new BrowserRun(install, installServices);
    AskDeployment();
    LoadStoreFolder(StoreFolder);
    return 0;
}
