#pragma once
// The engine: objects, the frame loop, the clock and every subsystem a behaviour reaches.
#include "engine/Backend.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Gui.h"
#include "engine/IdleFrames.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Rendering.h"
#include "engine/ReplayRules.h"
#include "engine/SequenceScheduler.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class AdvertisingClient;
class Behaviour;
class GameServicesClient;
class JsonWriter;
class Store;

using SceneBuilder = std::function<void(World&)>;
using TemplateBuilder = std::function<GameObject&(World&)>;
// A platform hook (the service clients); answering false drops it.
using WorldHook = std::function<bool(World&)>;

struct AudioEvent {
    std::string source;
    std::string event;
};

// Game-specific parts of the trace, supplied by the game.
struct TraceHooks {
    std::function<void(JsonWriter&)> writeState;
    std::function<bool(const GameObject&)> isListed;
    std::function<void(const GameObject&, JsonWriter&)> writeObjectExtras;
};

class World {
  public:
    // The store and the log are the owner's and outlive the world: the store's last writes at the
    // end of a run may still need a line after the world has gone.
    World(Backend& backend, Store& store, Log& log);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Objects.
    GameObject& Create(std::string name, GameObject* parent = nullptr);
    void Destroy(GameObject& object);
    // By tag, among objects active in the hierarchy, in creation order.
    GameObject* FindWithTag(Interned tag) const;
    std::vector<GameObject*> FindAllWithTag(Interned tag) const;
    template <class Call> void ForEachWithTag(Interned tag, Call&& call) const {
        for (GameObject* object : TaggedWith(tag))
            if (!object->IsDestroyed() && object->ActiveInHierarchy())
                call(*object);
    }
    GameObject* Find(std::string_view name) const;
    // The live object with the tag nearest to the point; the first found wins a tie; null for none.
    GameObject* FindNearestWithTag(Interned tag, Vec3 from) const;
    // Every object not yet destroyed, in creation order.
    std::vector<GameObject*> Objects() const;
    // The same objects, without a list made for them.
    template <class Call> void ForEachObject(Call&& call) const {
        for (auto& object : objects)
            if (!object->IsDestroyed())
                call(*object);
    }

    // Scenes and templates.
    void AddScene(int buildIndex, SceneBuilder builder);
    void AddTemplate(std::string path, TemplateBuilder builder);
    bool HasTemplate(const std::string& path) const { return templates.contains(path); }
    // A fresh object tree from the template at the path; null, with an error line, when there is none.
    GameObject* Instantiate(const std::string& path);
    bool HasScene(int buildIndex) const { return scenes.contains(buildIndex); }
    // Carried out at the start of the next frame.
    void LoadScene(int buildIndex);
    // Asked at each load request for the seed the random source takes for that scene (none: it
    // draws on). A frame that asks takes the seed at its end, a request outside a frame at once:
    // the new scene's draws begin from the seed, whatever the frame drew after the request.
    using LoadSeeder = std::function<std::optional<uint64_t>(int buildIndex)>;
    void SetLoadSeeder(LoadSeeder seeder) { loadSeeder = std::move(seeder); }
    int ActiveScene() const { return activeScene; }
    // Game time when the current scene was loaded.
    double SceneLoadedAt() const { return sceneLoadedAt; }
    // How many loads have been carried out.
    uint64_t SceneLoads() const { return sceneLoads; }

    // Named messages to every behaviour of an object; an error line when none receives it.
    void SendMessage(GameObject& object, std::string_view name);

    // The frame loop.
    bool Step(); // false once the player asked to quit
    // Ends the run after the current frame, as closing the window does.
    void Quit() { quitRequested = true; }
    // Game time, physics, sequences and sound stand still from the next frame on; only behaviours
    // that run while paused get frames and GUI passes. A scene load ends a pause.
    void SetPaused(bool paused);
    void RunFrames(uint64_t count);
    void RunSeconds(double seconds);

    // Subsystems.
    Clock& GetClock() { return clock; }
    const Clock& GetClock() const { return clock; }
    Input& GetInput() { return input; }
    Store& GetStore() { return store; }
    Log& GetLog() { return log; }
    Random& GetRandom() { return random; }
    Gui& GetGui() { return gui; }
    Physics& GetPhysics() { return physics; }
    SequenceScheduler& Sequences() { return sequences; }
    Graphics& GetGraphics() { return graphics; }
    AudioDevice& Audio() { return backend.Audio(); }
    Backend& GetBackend() { return backend; }
    // The backend's screen, marked as a touch screen where the player steers by touch.
    ScreenSize Screen() const {
        ScreenSize screen = backend.Screen();
        screen.touch = backend.TouchFirst();
        return screen;
    }

    // The outside-service clients of the run (null when none is installed).
    GameServicesClient* GameServices() const { return gameServices.get(); }
    void SetGameServices(std::shared_ptr<GameServicesClient> client) { gameServices = std::move(client); }
    AdvertisingClient* Advertising() const { return advertising.get(); }
    void SetAdvertising(std::shared_ptr<AdvertisingClient> client) { advertising = std::move(client); }

    // Rendering registries, kept by the components themselves.
    void Register(Camera& camera) { cameras.push_back(&camera); }
    void Unregister(Camera& camera) { std::erase(cameras, &camera); }
    void Register(ParticleSystem& system) { particleSystems.push_back(&system); }
    void Register(TrailRenderer& trail) { trails.push_back(&trail); }
    void Register(Animation& animation) { animations.push_back(&animation); }
    void Unregister(ParticleSystem& system) { std::erase(particleSystems, &system); }
    void Unregister(TrailRenderer& trail) { std::erase(trails, &trail); }
    void Unregister(Animation& animation) { std::erase(animations, &animation); }
    // Live cameras, lowest depth first.
    std::vector<Camera*> CamerasByDepth() const;
    Image RenderCameraToImage(Camera& camera) { return backend.RenderCameraToImage(*this, camera); }

    // Extra input sources (scripts, the autoplay bot), fed after the backend's events each frame.
    void AddInputFeed(std::function<void(World&, Input&)> feed) { inputFeeds.push_back(std::move(feed)); }
    // Run each frame after input, before physics: the service clients answer their callbacks there
    // and their overlays take the frame's input. A hook added during a frame runs from the next one.
    void AddFrameHook(WorldHook hook) { frameHooks.push_back(std::move(hook)); }
    // Runs the call from the frame hooks of a later frame than this one (the clients' callbacks).
    void RunLater(std::function<void()> call);
    // Run at the end of the GUI pass, drawing over everything the behaviours drew.
    void AddOverlayGui(WorldHook hook) { overlayGuiHooks.push_back(std::move(hook)); }
    // Calls a client's OnFrame and OnOverlayGui from those hooks for as long as the client lives.
    template <class Client> void AddClientHooks(const std::shared_ptr<Client>& client) {
        auto whileAlive = [weak = std::weak_ptr<Client>(client)](void (Client::*handler)()) {
            return [weak, handler](World&) {
                auto live = weak.lock();
                if (live)
                    (*live.*handler)();
                return live != nullptr;
            };
        };
        AddFrameHook(whileAlive(&Client::OnFrame));
        AddOverlayGui(whileAlive(&Client::OnOverlayGui));
    }

    // Trace.
    void SetTraceHooks(TraceHooks hooks) { traceHooks = std::move(hooks); }
    const TraceHooks& GetTraceHooks() const { return traceHooks; }
    // Replays of the game's games.
    void SetReplayRules(ReplayRules rules) { replayRules = std::move(rules); }
    const ReplayRules& GetReplayRules() const { return replayRules; }
    // A replay to be watched: the app plays it back in the window and then comes back to this
    // world, which waits as it was meanwhile.
    void WatchReplay(std::string replay) { replayToWatch = std::move(replay); }
    std::optional<std::string> TakeReplayToWatch() { return std::exchange(replayToWatch, std::nullopt); }
    void SetTraceSink(std::function<void(World&)> sink) { traceSink = std::move(sink); }
    void RecordAudioEvent(std::string source, std::string event);
    const std::vector<AudioEvent>& AudioEventsThisFrame() const { return audioEvents; }

    // Engine hook: a component was attached to an object.
    void ComponentAdded(Component& component);
    // Runs OnCreate of behaviours whose object tree is complete.
    void FlushCreated();
    // Engine hook: an object's activity, a behaviour's enabled flag or a parent changed, so the
    // lists of live handlers are built again before their next call.
    void LivenessChanged() { ++livenessVersion; }
    // Engine hook: an object's tag changed.
    void TagChanged(GameObject& object, Interned oldTag);

  private:
    void CarryOutPendingLoad();
    void TakePendingSeed();
    void StartNewBehaviours();
    void GameFrame();
    void PausedFrame();
    // Steps 8, 9 and 11, or none of them on a frame the window leaves undrawn.
    bool DrawThisFrame();
    void RunPhysicsSteps();
    void DeliverContacts(const std::vector<std::pair<Collider*, Collider*>>& began);
    void SimulateEffects();
    void Render();
    void GuiPass();
    void RemoveDestroyed();
    void MarkDestroyed(GameObject& object);
    void RunHooks(std::vector<WorldHook>& hooks, std::vector<WorldHook>& running);
    void SortLiveCameras(std::vector<Camera*>& live) const;

    // The started behaviours that override one handler, in dispatch order, and the live ones of them.
    struct HandlerList {
        explicit HandlerList(HandlerSet handler) : handler(handler) {}
        HandlerSet handler;
        std::vector<Behaviour*> started;
        std::vector<Behaviour*> live;
        uint64_t builtAt = 0;
    };
    std::vector<GameObject*>& TaggedWith(Interned tag);
    const std::vector<GameObject*>& TaggedWith(Interned tag) const;
    template <class Call> void RunPass(HandlerList& list, Call&& call);
    void RefreshLive(HandlerList& list);
    void AddStarted(Behaviour& behaviour);

    HandlerList frameList{handler::Frame};
    HandlerList physicsStepList{handler::PhysicsStep};
    HandlerList afterFrameList{handler::AfterFrame};
    HandlerList guiList{handler::Gui};
    std::array<HandlerList*, 4> handlerLists{&frameList, &physicsStepList, &afterFrameList, &guiList};
    uint64_t livenessVersion = 1;

    Backend& backend;
    Clock clock;
    SequenceScheduler sequences{clock};
    Input input;
    Store& store;
    Log& log;
    Random random;
    Gui gui;
    Physics physics;
    Graphics graphics;
    IdleFrames idleFrames;
    std::shared_ptr<GameServicesClient> gameServices;
    std::shared_ptr<AdvertisingClient> advertising;

    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Behaviour*> awaitingCreate;
    std::vector<Behaviour*> awaitingStart; // created, not yet started (waiting to be live)
    std::vector<Behaviour*> startingNow;   // this frame's pass over them
    uint64_t nextObjectId = 1;
    // Objects by tag id, each list in creation order; destroyed ones leave at the end of the frame.
    std::vector<std::vector<GameObject*>> byTag;
    bool anyDestroyed = false;

    std::map<int, SceneBuilder> scenes;
    std::map<std::string, TemplateBuilder> templates;
    std::optional<int> pendingLoad;
    LoadSeeder loadSeeder;
    std::optional<uint64_t> pendingSeed;
    bool inFrame = false;
    int activeScene = -1;
    double sceneLoadedAt = 0;
    uint64_t sceneLoads = 0;

    std::vector<Camera*> cameras;
    std::vector<ParticleSystem*> particleSystems;
    std::vector<TrailRenderer*> trails;
    std::vector<Animation*> animations;

    std::vector<std::function<void(World&, Input&)>> inputFeeds;
    std::vector<WorldHook> frameHooks;
    std::vector<WorldHook> overlayGuiHooks;
    std::vector<WorldHook> runningHooks; // kept between runs so that a run allocates nothing
    std::vector<Camera*> liveCameras;
    TraceHooks traceHooks;
    ReplayRules replayRules;
    std::optional<std::string> replayToWatch;
    std::function<void(World&)> traceSink;
    std::vector<AudioEvent> audioEvents;
    bool quitRequested = false;
};
