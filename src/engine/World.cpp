/*
 * Runs the frame loop and owns the game's objects from creation to removal. Step carries out a
 * pending scene load, starts new behaviours and takes input, then runs a game frame or a paused
 * one, draws if the frame is to be drawn, and frees destroyed objects. Behaviours move through
 * awaitingCreate and awaitingStart into the handler lists, which RunPass walks in dispatch order.
 * A start, a destruction or a new parent raises livenessVersion, and a live list built at an older
 * version is built again before use. Destroy only marks objects; RemoveDestroyed frees them later.
 */
#include "engine/World.h"

#include "engine/Audio.h"
#include "engine/Behaviour.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

World::World(Backend& backend, Store& store, Log& log) : backend(backend), store(store), log(log) {
    gui.SetTextMetrics(backend.Text());
    if (!backend.Text())
        log.Warning(std::string("GUI font not readable: ") + GuiFontPath() +
                    "; texts keep their sizes unfitted");
}

World::~World() {
    // Components unregister from the subsystems, which still exist here.
    for (auto& object : objects)
        sequences.EndAllOf(*object);
    // Done here and not left to the members' own destruction: the camera, particle, trail and
    // animation registries are declared after objects, so they would be gone before the objects
    // are.
    for (auto& object : objects)
        object->DetachAll();
}

GameObject& World::Create(std::string name, GameObject* parent) {
    objects.push_back(std::make_unique<GameObject>(*this, std::move(name), nextObjectId++));
    GameObject& object = *objects.back();
    // Ids only rise, so adding at the back keeps the tag's list in creation order.
    TaggedWith(object.tag).push_back(&object);
    if (parent)
        object.GetTransform().SetParent(&parent->GetTransform(), false);
    return object;
}

void World::ComponentAdded(Component& component) {
    if (auto* behaviour = dynamic_cast<Behaviour*>(&component))
        awaitingCreate.push_back(behaviour);
}

void World::FlushCreated() {
    // OnCreate may build more objects; those are created in turn.
    for (size_t i = 0; i < awaitingCreate.size(); ++i) {
        Behaviour* behaviour = awaitingCreate[i];
        if (behaviour->Owner().IsDestroyed() || behaviour->created)
            continue;
        // Set before the call, because OnCreate may use Instantiate, whose own FlushCreated walks
        // the same list from the start.
        behaviour->created = true;
        behaviour->OnCreate();
        awaitingStart.push_back(behaviour);
    }
    awaitingCreate.clear();
}

// Marks the whole subtree, since children go with their parent. Raising the version makes a pass
// in progress rebuild its list, so marked objects get no further calls from it.
void World::MarkDestroyed(GameObject& object) {
    object.destroyed = true;
    LivenessChanged();
    object.lifeToken.reset();
    for (Transform* child : object.GetTransform().Children())
        MarkDestroyed(child->Owner());
}

void World::Destroy(GameObject& object) {
    if (object.destroyed)
        return;
    MarkDestroyed(object);
    anyDestroyed = true;
}

// Frees what Destroy has marked. It must not run during a pass or a walk over objects, because it
// shrinks that vector and the behaviours go with their owners. Step calls it after drawing, and
// CarryOutPendingLoad calls it before the frame's handlers run.
void World::RemoveDestroyed() {
    if (!anyDestroyed)
        return;
    anyDestroyed = false;
    for (auto& object : objects)
        if (object->destroyed) {
            sequences.EndAllOf(*object);
            object->DetachAll();
        }
    // Unlink from living parents and children before the objects go.
    for (auto& object : objects)
        if (object->destroyed) {
            Transform& transform = object->GetTransform();
            if (transform.Parent() && !transform.Parent()->Owner().destroyed)
                transform.SetParent(nullptr, false);
        }
    // These filters read the destroyed flag through the pointers they test, so they must come
    // before the objects are erased below. The live lists need no filter: MarkDestroyed raised
    // livenessVersion, so RunPass builds them again before reading them.
    std::erase_if(awaitingCreate, [](Behaviour* b) { return b->Owner().destroyed; });
    std::erase_if(awaitingStart, [](Behaviour* b) { return b->Owner().destroyed; });
    for (HandlerList* list : handlerLists)
        std::erase_if(list->started, [](Behaviour* b) { return b->Owner().destroyed; });
    for (auto& tagged : byTag)
        std::erase_if(tagged, [](GameObject* object) { return object->destroyed; });
    std::erase_if(objects, [](auto& object) { return object->destroyed; });
}

std::vector<GameObject*>& World::TaggedWith(Interned tag) {
    // Growing byTag can move its lists, so a reference from an earlier call may dangle after a
    // call with a higher tag id.
    if (tag.Id() >= byTag.size())
        byTag.resize(tag.Id() + 1);
    return byTag[tag.Id()];
}

const std::vector<GameObject*>& World::TaggedWith(Interned tag) const {
    static const std::vector<GameObject*> none;
    return tag.Id() < byTag.size() ? byTag[tag.Id()] : none;
}

// object.tag already holds the new tag here. Inserting by id keeps creation order: an object with
// id 5 goes between 2 and 9, not at the end.
void World::TagChanged(GameObject& object, Interned oldTag) {
    std::erase(TaggedWith(oldTag), &object);
    auto& tagged = TaggedWith(object.tag);
    auto byCreation = [](const GameObject* a, const GameObject* b) { return a->Id() < b->Id(); };
    tagged.insert(std::upper_bound(tagged.begin(), tagged.end(), &object, byCreation), &object);
}

GameObject* World::FindWithTag(Interned tag) const {
    for (GameObject* object : TaggedWith(tag))
        if (!object->destroyed && object->ActiveInHierarchy())
            return object;
    return nullptr;
}

// The result is a separate list, so the caller may create or retag objects while going through it.
std::vector<GameObject*> World::FindAllWithTag(Interned tag) const {
    std::vector<GameObject*> found;
    ForEachWithTag(tag, [&](GameObject& object) { found.push_back(&object); });
    return found;
}

GameObject* World::FindNearestWithTag(Interned tag, Vec3 from) const {
    GameObject* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    ForEachWithTag(tag, [&](GameObject& candidate) {
        float distance = SquaredDistance(candidate.GetTransform().Position(), from);
        if (distance < best) {
            best = distance;
            nearest = &candidate;
        }
    });
    return nearest;
}

GameObject* World::Find(std::string_view name) const {
    for (auto& object : objects)
        if (!object->destroyed && object->name == name && object->ActiveInHierarchy())
            return object.get();
    return nullptr;
}

std::vector<GameObject*> World::Objects() const {
    std::vector<GameObject*> all;
    ForEachObject([&](GameObject& object) { all.push_back(&object); });
    return all;
}

void World::AddScene(int buildIndex, SceneBuilder builder) {
    scenes[buildIndex] = std::move(builder);
}

void World::AddTemplate(std::string path, TemplateBuilder builder) {
    templates[std::move(path)] = std::move(builder);
}

// The builder puts the whole tree together before FlushCreated runs, so an OnCreate can find its
// siblings and children. OnStart has not run when the caller gets the root; it waits for a later
// StartNewBehaviours.
GameObject* World::Instantiate(const std::string& path) {
    auto found = templates.find(path);
    if (found == templates.end()) {
        log.Error("no template at the resource path \"" + path + "\"");
        return nullptr;
    }
    GameObject& root = found->second(*this);
    FlushCreated();
    return &root;
}

void World::LoadScene(int buildIndex) {
    if (!HasScene(buildIndex)) {
        log.Error("no scene with build index " + std::to_string(buildIndex));
        return;
    }
    // A second request before the load replaces both the scene and the seed. If the seeder gives
    // none for it, an earlier seed still waiting is dropped too.
    pendingLoad = buildIndex;
    pendingSeed = loadSeeder ? loadSeeder(buildIndex) : std::nullopt;
    if (!inFrame)
        TakePendingSeed();
}

void World::TakePendingSeed() {
    if (pendingSeed)
        random.Seed(*std::exchange(pendingSeed, std::nullopt));
}

void World::CarryOutPendingLoad() {
    if (!pendingLoad)
        return;
    // Emptied before the builder runs, so a LoadScene called by the builder or by an OnCreate
    // stays pending for the next frame.
    int index = *std::exchange(pendingLoad, std::nullopt);
    // Only roots are looked at, because Destroy takes the subtree along: a child marked to survive
    // loads still goes with a root that is not.
    for (auto& object : objects)
        if (!object->survivesLoads && !object->GetTransform().Parent())
            Destroy(*object);
    RemoveDestroyed();
    SetPaused(false);
    // Every scene starts with the pointer in sight; a scene of play may hide it.
    backend.ShowPointer(true);
    activeScene = index;
    sceneLoadedAt = clock.Now();
    ++sceneLoads;
    scenes.at(index)(*this);
    FlushCreated();
}

void World::SendMessage(GameObject& object, std::string_view name) {
    bool received = false;
    // OnMessage stands to the left of the "or", so every enabled behaviour hears the message even
    // after another has received it. A behaviour need not have started to get one.
    for (Behaviour* behaviour : object.Behaviours())
        if (behaviour->IsEnabled())
            received = behaviour->OnMessage(name) || received;
    if (!received)
        log.Error("SendMessage " + std::string(name) + " has no receiver on \"" + object.Name() + "\"");
}

namespace {
// The started, enabled behaviours of one object; behaviours added during the calls wait.
template <class Call> void ForEachStartedBehaviourOf(GameObject& object, Call&& call) {
    const std::vector<Behaviour*>& behaviours = object.Behaviours();
    size_t count = behaviours.size();
    // The destroyed test is repeated before each call, so once a behaviour destroys the object the
    // rest of its behaviours are not called.
    for (size_t b = 0; b < count && !object.IsDestroyed(); ++b)
        if (behaviours[b]->IsStarted() && behaviours[b]->IsEnabled())
            call(*behaviours[b]);
}
} // namespace

void World::AddStarted(Behaviour& behaviour) {
    // Behaviours may start in any order, but upper_bound keeps each started list sorted by
    // dispatchOrder. RefreshLive copies in that order, so live is sorted too, as the search in
    // RunPass requires.
    auto byOrder = [](const Behaviour* a, const Behaviour* b) { return a->dispatchOrder < b->dispatchOrder; };
    for (HandlerList* list : handlerLists)
        if (behaviour.handlers & list->handler) {
            auto& started = list->started;
            started.insert(std::upper_bound(started.begin(), started.end(), &behaviour, byOrder), &behaviour);
        }
    LivenessChanged();
}

void World::RefreshLive(HandlerList& list) {
    list.live.clear();
    list.live.reserve(list.started.size()); // grows with starts only, never in a steady frame
    for (Behaviour* behaviour : list.started)
        if (behaviour->IsEnabled() && !behaviour->Owner().destroyed && behaviour->Owner().ActiveInHierarchy())
            list.live.push_back(behaviour);
    list.builtAt = livenessVersion;
}

template <class Call> void World::RunPass(HandlerList& list, Call&& call) {
    // A change made by a handler counts for the rest of the pass: the list is built again and the
    // pass goes on after the behaviour just called.
    if (list.builtAt != livenessVersion)
        RefreshLive(list);
    for (size_t i = 0; i < list.live.size();) {
        Behaviour& behaviour = *list.live[i];
        call(behaviour);
        if (list.builtAt == livenessVersion) {
            ++i;
            continue;
        }
        RefreshLive(list);
        // With live orders 10, 20 and 30, if 20 disables itself the new list is 10 and 30. The
        // search for an order above 20 finds index 1, so 30 is neither skipped nor called twice. A
        // behaviour with a lower order that has just become live waits for the next pass.
        auto next =
            std::upper_bound(list.live.begin(), list.live.end(), behaviour.dispatchOrder,
                             [](uint64_t order, const Behaviour* b) { return order < b->dispatchOrder; });
        i = static_cast<size_t>(next - list.live.begin());
    }
}

void World::StartNewBehaviours() {
    FlushCreated();
    // Starting may create and start more; those wait for the next frame's pass. The two lists swap
    // and keep their room: behaviours waiting on inactive objects cost no allocation a frame.
    startingNow.swap(awaitingStart);
    awaitingStart.clear();
    for (Behaviour* behaviour : startingNow) {
        GameObject& object = behaviour->Owner();
        if (object.destroyed || behaviour->started)
            continue;
        if (!object.ActiveInHierarchy() || !behaviour->IsEnabled()) {
            // Queued again each frame until it is live, so OnStart may come many frames after
            // OnCreate.
            awaitingStart.push_back(behaviour);
            continue;
        }
        // The behaviour joins the handler lists before OnStart and ahead of the frame's passes, so
        // it can get its first OnFrame in the frame it starts.
        behaviour->started = true;
        AddStarted(*behaviour);
        behaviour->OnStart();
    }
    startingNow.clear();
}

void World::RunPhysicsSteps() {
    // A frame may hold no physics step or several. Handlers run before physics moves on, and
    // contacts are delivered within the step that found them, so handlers of the next step already
    // see their effects.
    while (clock.NextPhysicsStepDue()) {
        clock.BeginPhysicsStep();
        RunPass(physicsStepList, [](Behaviour& b) { b.OnPhysicsStep(); });
        DeliverContacts(physics.Step());
        clock.EndPhysicsStep();
    }
}

void World::DeliverContacts(const std::vector<std::pair<Collider*, Collider*>>& began) {
    auto deliver = [](Collider& self, Collider& other) {
        ForEachStartedBehaviourOf(self.Owner(), [&](Behaviour& behaviour) {
            if (behaviour.handlers & handler::TriggerContact)
                behaviour.OnTriggerContact(other);
        });
    };
    for (auto [a, b] : began) {
        if (a->Owner().destroyed || b->Owner().destroyed)
            continue;
        // If a handler of a destroys b here, the second call reaches nothing, because b no longer
        // gets calls. If it destroys a instead, b is still told of the contact; a stays in memory
        // until RemoveDestroyed.
        deliver(*a, *b);
        deliver(*b, *a);
    }
}

void World::SimulateEffects() {
    float dt = clock.DeltaTime();
    for (Animation* animation : animations)
        if (animation->IsLive())
            animation->Simulate(dt);
    for (ParticleSystem* system : particleSystems)
        system->Simulate(dt);
    for (TrailRenderer* trail : trails)
        trail->Simulate(dt);
}

void World::SortLiveCameras(std::vector<Camera*>& live) const {
    // Inserted after every camera of the same depth: stable, and without a sort's scratch buffer.
    live.clear();
    for (Camera* camera : cameras)
        if (camera->IsLive())
            live.insert(std::upper_bound(live.begin(), live.end(), camera,
                                         [](Camera* a, Camera* b) { return a->depth < b->depth; }),
                        camera);
}

std::vector<Camera*> World::CamerasByDepth() const {
    std::vector<Camera*> live;
    SortLiveCameras(live);
    return live;
}

void World::Render() {
    backend.BeginRender();
    // The list is settled before the first camera draws, so a camera that a render handler
    // switches on or off changes the next render, not this one.
    SortLiveCameras(liveCameras);
    for (Camera* camera : liveCameras) {
        GameObject& owner = camera->Owner();
        ForEachStartedBehaviourOf(owner, [&](Behaviour& b) { b.OnBeforeRender(*camera); });
        backend.DrawCamera(*this, *camera);
        ForEachStartedBehaviourOf(owner, [&](Behaviour& b) { b.OnAfterRender(*camera); });
    }
}

void World::GuiPass() {
    gui.BeginFrame(input, backend.Screen().height);
    gui.SetSmallestTextSize(Gui::LegibleSize(Screen()));
    gui.BeginPass();
    bool paused = clock.FramePaused();
    RunPass(guiList, [paused](Behaviour& b) {
        if (!paused || b.RunsWhilePaused())
            b.OnGui();
    });
    // The overlay hooks get a pass of their own after the behaviours, and unlike them also run in
    // full on a paused frame.
    gui.BeginPass();
    RunHooks(overlayGuiHooks, runningHooks);
    backend.DrawGui(gui.Calls());
    backend.EndRender();
}

void World::RunHooks(std::vector<WorldHook>& hooks, std::vector<WorldHook>& running) {
    // Swapped out first: a hook may add hooks, which wait for the next run after the kept ones.
    running.swap(hooks);
    size_t kept = 0;
    // Kept hooks close up towards the front in their old order: with A, B and C, where B answers
    // false, C moves to index 1 and kept ends at 2.
    for (size_t i = 0; i < running.size(); ++i)
        if (running[i](*this) && kept++ != i)
            running[kept - 1] = std::move(running[i]);
    running.resize(kept);
    running.insert(running.end(), std::make_move_iterator(hooks.begin()),
                   std::make_move_iterator(hooks.end()));
    hooks.clear();
    // Hands the list back and leaves running empty but with its room, as the first swap of the
    // next run needs. Frame hooks and overlay hooks share runningHooks, so one run must not start
    // inside the other.
    hooks.swap(running);
}

void World::RunLater(std::function<void()> call) {
    // The frame number holds back a call queued before the hooks of the same frame have run.
    // Queued by an input feed in frame 7, it is kept by that frame's hooks, then runs in frame 8
    // and is dropped.
    uint64_t queuedIn = clock.Frame();
    AddFrameHook([queuedIn, call = std::move(call)](World& world) {
        if (world.clock.Frame() == queuedIn)
            return true;
        call();
        return false;
    });
}

void World::RecordAudioEvent(std::string source, std::string event) {
    audioEvents.push_back({std::move(source), std::move(event)});
}

bool World::Step() {
    inFrame = true;
    clock.BeginFrame(backend.FrameDelta());
    log.BeginFrame();
    audioEvents.clear();

    CarryOutPendingLoad(); // 1
    StartNewBehaviours();  // 2
    input.BeginFrame();    // 3
    // PollEvents comes first in the expression, so events are still read after a quit has been
    // requested, and an earlier request is not lost.
    quitRequested = !backend.PollEvents(input) || quitRequested;
    for (auto& feed : inputFeeds)
        feed(*this, input);
    RunHooks(frameHooks, runningHooks);
    if (clock.FramePaused())
        PausedFrame();
    else
        GameFrame();
    // Asked once and kept, so that drawing and presenting agree. An undrawn frame still advances
    // the game, but its render and GUI handlers are not called.
    bool drawn = DrawThisFrame();
    if (drawn) {
        Render();  // 8
        GuiPass(); // 9
    }
    if (!clock.FramePaused())
        sequences.ResumeEndOfFrame(); // 10
    TakePendingSeed();
    inFrame = false;
    if (traceSink)
        traceSink(*this);
    // Comes after the passes, the end-of-frame sequences and the trace sink, which may all still
    // hold pointers to objects destroyed during the frame.
    RemoveDestroyed();
    if (drawn)
        backend.Present(clock.TargetFrameRate()); // 11
    else
        backend.WaitForEvents(idleFrames.WaitAfterUndrawnFrame());
    return !quitRequested;
}

bool World::DrawThisFrame() {
    if (!backend.SkipsIdleFrames())
        return true;
    return idleFrames.DrawThisFrame({backend.IsHidden(), clock.FramePaused(), backend.EventsArrived()});
}

void World::GameFrame() {
    RunPhysicsSteps();                                               // 4
    RunPass(frameList, [](Behaviour& b) { b.OnFrame(); });           // 5
    sequences.ResumeWaiting();                                       // 6
    RunPass(afterFrameList, [](Behaviour& b) { b.OnAfterFrame(); }); // 7
    SimulateEffects();
}

void World::PausedFrame() {
    // The flag is asked at each call, while the live list stays the same for paused and running
    // frames. Physics, sequences, after-frame handlers and effects are left out.
    RunPass(frameList, [](Behaviour& b) {
        if (b.RunsWhilePaused())
            b.OnFrame();
    });
}

void World::SetPaused(bool paused) {
    // Setting the state it already has records no audio event, so a scene load without a pause
    // adds no "resume".
    if (paused == clock.Paused())
        return;
    clock.SetPaused(paused);
    backend.Audio().SetPaused(paused);
    RecordAudioEvent("all", paused ? "pause" : "resume");
}

void World::RunFrames(uint64_t count) {
    for (uint64_t i = 0; i < count; ++i)
        Step();
}

void World::RunSeconds(double seconds) {
    // Counted in run time: a paused world still steps its frames.
    double end = clock.RunTime() + seconds;
    // The small tolerance absorbs rounding in the summed frame times: sixty frames of 1/60 s may
    // add up to just under 1, which would otherwise cost one frame more. Step's answer is not
    // used, so a quit request does not end the loop.
    while (clock.RunTime() + 1e-9 < end)
        Step();
}
