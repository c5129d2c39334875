// The game: owns the rooms, the live room, the type registry, the random generator, the
// input, the storage, the audio, the assets, the canvas and the game's own state record.
// Nothing of it is global, so tests may run several games side by side.
#pragma once
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/input.h"
#include "platform/particles.h"
#include "platform/instance.h"
#include "platform/random.h"
#include "platform/room.h"
#include "platform/types.h"

namespace rt {

class Assets;
class Canvas;
class Storage;

/// The game's own state record (its `global`), described for the scenario runner.
struct GameState {
    virtual ~GameState() = default;
    virtual void describe(Fields& f) {}
};

struct GameOptions {
    std::filesystem::path save_dir;    // the storage folder
    std::filesystem::path asset_dir;   // baked assets; empty loads none
    Canvas* canvas = nullptr;          // draw into this one (the window's), or else
    bool offscreen = false;            // into an offscreen canvas of our own (false: no pixels)
    AudioMode audio = AudioMode::silent;
    std::optional<std::uint64_t> seed; // none: entropy
};

class Game : public ParticleHost {
public:
    explicit Game(GameOptions options);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    TypeRegistry& types() { return types_; }
    const TypeRegistry& types() const { return types_; }

    /// The game's state record, created by the game before its first room.
    template <class S>
    S& state() { return static_cast<S&>(*state_); }
    GameState& state_record() { return *state_; }
    void set_state(std::unique_ptr<GameState> s) { state_ = std::move(s); }

    // Rooms
    void add_room(RoomDef def);
    const RoomDef* find_room(const std::string& name) const;
    const std::vector<std::string>& room_names() const { return room_order_; }
    /// Asks for a room change; it happens after this step's draw.
    void room_goto(const std::string& name);
    /// Asks for the current room to start again after this step's draw.
    void room_restart();
    /// Starts a room now: every instance goes (no handlers), then the room's placements.
    void start_room(const std::string& name);
    const std::string& room_name() const { return room_name_; }
    Room& room() { return room_; }
    const Room& room() const { return room_; }

    /// Runs one whole step: input, begin step, step, motion, end step, frames, particles,
    /// draw, screen-space draw, then a pending room change.
    void step();
    std::uint64_t step_count() const { return step_count_; }

    Random& random() override { return random_; }
    Input& input() { return input_; }
    const Input& input() const { return input_; }
    Storage& storage() { return *storage_; }
    Audio& audio() { return *audio_; }
    Assets& assets() { return *assets_; }
    /// The canvas draw handlers paint on; never null.
    Canvas* canvas() { return canvas_; }
    /// Points drawing at a canvas owned elsewhere (the window's).
    void set_canvas(Canvas* c) { canvas_ = c; }
    /// Drawn in screen space over every room, after every instance (messages that must
    /// stay in sight whatever the room, such as a save folder that cannot be used).
    void set_overlay(std::function<void(Canvas&)> draw) { overlay_ = std::move(draw); }

    // Things drawn by depth among the instances (particle systems)
    void attach(DepthDrawable* d) override;
    void detach(DepthDrawable* d) override;

private:
    void draw_phase();
    /// The background layers, behind everything.
    void draw_layers();

    GameOptions options_;
    TypeRegistry types_;
    std::unique_ptr<GameState> state_;
    std::map<std::string, RoomDef> rooms_;
    std::vector<std::string> room_order_;
    std::string room_name_;
    std::optional<std::string> pending_room_;
    Room room_;
    Random random_;
    Input input_;
    std::unique_ptr<Storage> storage_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<Assets> assets_;
    std::unique_ptr<Canvas> own_canvas_;
    Canvas* canvas_ = nullptr;
    std::vector<DepthDrawable*> drawables_;
    std::function<void(Canvas&)> overlay_;
    std::uint64_t step_count_ = 0;
    std::uint64_t texture_release_at_ = 0;  // the step that lets go what the room leaves undrawn
};

/// The game whose instance is being constructed on this thread (set by Room::create).
Game* constructing_game();

// ---- templates of Instance and Room that need the whole game ----

template <class T>
T* Room::create(double x, double y, double depth) {
    return static_cast<T*>(create(game_.types().by_key(type_key<T>()), x, y, depth));
}

template <class F>
void Room::each(const TypeInfo& t, F&& f) const {
    for (int idx : t.family) {
        if (std::size_t(idx) >= by_type_.size()) continue;
        const auto& list = by_type_[std::size_t(idx)];
        for (std::size_t k = 0; k < list.size(); ++k) {
            Instance* i = list[k];
            if (!i->live()) continue;
            f(i);
            // One activated by f came back in its creation-order place, perhaps before i.
            if (list[k] != i)
                k = std::size_t(std::find(list.begin(), list.end(), i) - list.begin());
        }
    }
}

template <class T>
T* Instance::spawn(double px, double py, double d) {
    return game_->room().create<T>(px, py, d);
}

template <class T>
T* Instance::find() const {
    return static_cast<T*>(game_->room().first(game_->types().by_key(type_key<T>())));
}

template <class T>
bool Instance::exists() const {
    return find<T>() != nullptr;
}

template <class T>
int Instance::count() const {
    return game_->room().count(game_->types().by_key(type_key<T>()));
}

template <class T, class F>
void Instance::with(F&& f) const {
    game_->room().each(game_->types().by_key(type_key<T>()),
                       [&](Instance* i) { f(*static_cast<T*>(i)); });
}

template <class T>
T* Instance::instance_place(double px, double py) const {
    Box me = bbox_at(px, py);
    T* hit = nullptr;
    game_->room().each(game_->types().by_key(type_key<T>()), [&](Instance* i) {
        if (!hit && i != this && me.overlaps(i->bbox())) hit = static_cast<T*>(i);
    });
    return hit;
}

template <class T>
T* Instance::collision_point(double px, double py, bool precise) const {
    T* hit = nullptr;
    game_->room().each(game_->types().by_key(type_key<T>()), [&](Instance* i) {
        if (!hit && i->contains_point(px, py, precise)) hit = static_cast<T*>(i);
    });
    return hit;
}

template <class T>
T* Instance::collision_line(double x1, double y1, double x2, double y2) const {
    T* hit = nullptr;
    game_->room().each(game_->types().by_key(type_key<T>()), [&](Instance* i) {
        if (!hit && i->touches_segment(x1, y1, x2, y2)) hit = static_cast<T*>(i);
    });
    return hit;
}

template <class... V>
double Instance::choose(V... v) const {
    return game_->random().choose({double(v)...});
}

}  // namespace rt
