#include "platform/game.h"

#include <algorithm>
#include <cmath>

#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/canvas.h"
#include "platform/storage.h"

namespace rt {

namespace {
constexpr std::uint64_t texture_release_period = 600;
constexpr std::uint64_t texture_idle_release = 1800;
}  // namespace

Game::Game(GameOptions options) : options_(std::move(options)), room_(*this) {
    storage_ = std::make_unique<Storage>(options_.save_dir);
    audio_ = std::make_unique<Audio>(options_.audio);
    canvas_ = options_.canvas;
    if (!canvas_) {
        // Headless: an offscreen canvas, drawing pixels only when asked to, so that draw
        // handlers always have a canvas to paint on.
        own_canvas_ = Canvas::offscreen();
        own_canvas_->set_enabled(options_.offscreen);
        canvas_ = own_canvas_.get();
    }
    assets_ = std::make_unique<Assets>();
    if (!options_.asset_dir.empty())
        assets_->load(options_.asset_dir, canvas_->renderer(), audio_.get());
    if (options_.seed) {
        random_.seed(*options_.seed);
        random_.set_deterministic(true);
    } else {
        random_.randomize();
    }
    state_ = std::make_unique<GameState>();
}

Game::~Game() {
    // Instances own emitters and particle systems that refer back to the game; textures go
    // before the renderer that made them.
    room_.clear();
    assets_.reset();
}

void Game::add_room(RoomDef def) {
    if (!rooms_.count(def.name)) room_order_.push_back(def.name);
    std::string name = def.name;
    rooms_[name] = std::move(def);
}

const RoomDef* Game::find_room(const std::string& name) const {
    auto it = rooms_.find(name);
    return it == rooms_.end() ? nullptr : &it->second;
}

void Game::room_goto(const std::string& name) {
    if (!find_room(name)) throw UnknownName("unknown room: " + name);
    pending_room_ = name;
}

void Game::room_restart() { pending_room_ = room_name_; }

void Game::start_room(const std::string& name) {
    const RoomDef* def = find_room(name);
    if (!def) throw UnknownName("unknown room: " + name);
    RoomDef copy = *def;  // a create handler may add rooms; keep ours stable
    pending_room_.reset();
    room_.clear();
    room_name_ = copy.name;
    assets_->mark_textures_undrawn();
    canvas_->begin_room();
    texture_release_at_ = step_count_ + texture_release_period;
    for (const auto& l : copy.layers) {
        Layer layer;
        layer.def = l;
        layer.hspeed = l.hspeed;
        if (!l.sprite.empty()) layer.sprite = &assets_->sprite(l.sprite);
        room_.layers().push_back(layer);
    }
    for (const auto& p : copy.placements) room_.create(types_.get(p.type), p.x, p.y, p.depth);
    room_.collect();
}

void Game::step() {
    ++step_count_;
    input_.latch();
    room_.run_phase(&Instance::begin_step);
    room_.run_phase(&Instance::step);
    room_.apply_motion();
    room_.run_phase(&Instance::end_step);
    room_.animate();
    for (auto* d : std::vector<DepthDrawable*>(drawables_)) d->advance();
    for (auto& l : room_.layers()) l.x += l.hspeed;
    audio_->update();
    draw_phase();
    // Pictures the room has not drawn in its first ten seconds (a world left behind) go
    // back to their files, and from then on those it has not drawn for half a minute (an
    // enemy of a past wave), with their prepared copies, so that a long level holds only
    // what is in play.
    if (step_count_ == texture_release_at_) {
        assets_->release_undrawn_textures();
        canvas_->forget_copies_of_other_rooms();
        assets_->mark_textures_undrawn();
        canvas_->begin_room();  // the copies' idle half minute counts from here
        texture_release_at_ = step_count_ + texture_idle_release;
    }
    if (pending_room_) start_room(*pending_room_);
}

void Game::draw_layers() {
    for (const auto& l : room_.layers()) {
        if (!l.visible) continue;
        if (!l.sprite) {
            canvas_->set_colour(l.def.colour);
            canvas_->rect(0, 0, view_width, view_height);
            canvas_->set_colour(c_white);
            continue;
        }
        // Tiled across the view, wrapping with the scroll.
        double w = l.sprite->width;
        if (w <= 0) continue;
        double start = std::fmod(l.x, w);
        if (start > 0) start -= w;
        for (double px = start; px < view_width; px += w)
            canvas_->sprite(*l.sprite, 0, px + l.sprite->xorigin, l.def.y + l.sprite->yorigin);
    }
}

void Game::draw_phase() {
    canvas_->begin_frame(c_black);
    draw_layers();
    // Instances and particle systems together, by depth; the handlers run even headless.
    auto order = room_.draw_order();
    std::vector<DepthDrawable*> extras(drawables_);
    std::stable_sort(extras.begin(), extras.end(), [](DepthDrawable* a, DepthDrawable* b) {
        return a->draw_depth() > b->draw_depth();
    });
    std::size_t e = 0;
    for (Instance* i : order) {
        while (e < extras.size() && extras[e]->draw_depth() > i->depth) {
            extras[e]->draw_at_depth(*canvas_);
            ++e;
        }
        if (!i->live()) continue;
        if (i->visible) i->draw();
    }
    for (; e < extras.size(); ++e)
        extras[e]->draw_at_depth(*canvas_);
    canvas_->set_screen_space(true);
    for (Instance* i : order) {
        if (!i->live()) continue;
        if (i->visible) i->draw_screen();
    }
    if (overlay_) overlay_(*canvas_);
    canvas_->set_screen_space(false);
    canvas_->end_frame();
    room_.collect();
}

void Game::attach(DepthDrawable* d) { drawables_.push_back(d); }

void Game::detach(DepthDrawable* d) {
    drawables_.erase(std::remove(drawables_.begin(), drawables_.end(), d), drawables_.end());
}

}  // namespace rt
