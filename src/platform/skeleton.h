// Skeletal animation: a rig (bones, slots with sprite attachments, keyframed animations)
// parsed from a small text file, and a per-instance player that advances time, crossfades
// between animations, poses the bones and draws each slot's sprite on its bone.
//
// Rig files are line based. Blank lines and everything from a '#' outside quotes to the end
// of the line are ignored. A line is a keyword and tokens separated by spaces; a token in
// double quotes may hold spaces ("left thigh"); named fields are key=value (the value may be
// quoted too) and may come in any order. Numbers are decimal reals. Coordinates are in rig
// units with x to the right and y down; angles are degrees, counter-clockwise on screen, the
// same convention as Canvas::sprite.
//
//   bone NAME [parent=BONE] [x=0] [y=0] [rot=0] [sx=1] [sy=1] [len=0]
//       A bone at (x, y) in its parent's frame (in rig space without a parent). The parent
//       must be defined on an earlier line.
//   slot NAME bone=BONE [attachment=NAME]
//       A drawing place on a bone. Slots draw in the order listed, later on top. The named
//       attachment (shown until changed; none when omitted) must be defined for this slot
//       somewhere in the file.
//   attachment SLOT NAME sprite=SPRITE [frame=0] [x=0] [y=0] [rot=0] [sx=1] [sy=1]
//       A sprite that SLOT can show, placed in its bone's frame with the sprite's origin at
//       (x, y). The slot must be defined earlier; "none" is not a valid attachment name.
//   animation NAME duration=SECONDS [loop=yes|no]
//       Starts an animation; the keyframe lines below belong to it until the next one.
//   rotate BONE TIME DEGREES [linear|stepped|smooth]
//   translate BONE TIME DX DY [linear|stepped|smooth]
//   scale BONE TIME SX SY [linear|stepped|smooth]
//       Keyframes, relative to the bone's setup values: the angle and offset are added, the
//       scale multiplies. The interpolation (linear by default) runs from this key to the
//       next; smooth eases in and out. Before the first key a timeline holds the first
//       value, after the last key the last. TIME lies in [0, duration] and grows strictly
//       along each bone's rotate, translate and scale timeline.
//   attach SLOT TIME ATTACHMENT|none
//       From TIME on the slot shows ATTACHMENT (or nothing) while this animation plays;
//       before its first key, the first key's attachment. Keys grow strictly in time.
//
// Any fault (an unknown keyword, field, bone, slot or attachment, a name defined twice, a
// bad number, keys out of order) throws std::runtime_error naming the file and the line.
#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/value.h"

namespace rt {

class Canvas;
struct Sprite;

/// How a keyframe value travels to the next key.
enum class Interp { linear, stepped, smooth };

/// A bone's setup pose in its parent's frame.
struct BoneData {
    std::string name;
    int parent = -1;  // index of an earlier bone, or -1 for a root
    double x = 0, y = 0, rotation = 0, scale_x = 1, scale_y = 1, length = 0;
};

/// A sprite that a slot can show, placed in its bone's frame.
struct AttachmentData {
    std::string name;
    std::string sprite;
    double frame = 0;
    double x = 0, y = 0, rotation = 0, scale_x = 1, scale_y = 1;
};

/// A drawing place on a bone; its index in the rig is its draw order.
struct SlotData {
    std::string name;
    int bone = 0;
    int default_attachment = -1;  // index into attachments, -1 for none
    std::vector<AttachmentData> attachments;
};

/// One keyframe of a bone channel: value a (angle, dx or sx) and b (dy or sy).
struct BoneKey {
    double time = 0;
    double a = 0, b = 0;
    Interp interp = Interp::linear;
};

/// The keyframes of one bone in one animation; an empty channel leaves the setup value.
struct BoneTimeline {
    int bone = 0;
    std::vector<BoneKey> rotate, translate, scale;
};

/// From time on, the slot shows attachment (-1 for none).
struct AttachKey {
    double time = 0;
    int attachment = -1;
};

/// The attachment keys of one slot in one animation.
struct SlotTimeline {
    int slot = 0;
    std::vector<AttachKey> keys;
};

/// A named, keyframed motion of the bones and attachment switches of the slots.
struct Animation {
    std::string name;
    double duration = 0;
    bool loop = true;
    std::vector<BoneTimeline> bones;
    std::vector<SlotTimeline> slots;
};

/// The parsed contents of a rig file, shared by every player of that figure.
class Rig {
public:
    /// Reads and parses a rig file; std::runtime_error names the file (and line) on failure.
    static std::unique_ptr<Rig> load(const std::filesystem::path& file);
    /// Parses rig text; source names the text in error messages.
    static std::unique_ptr<Rig> parse(std::string_view text, const std::string& source);

    /// The bones, parents before children.
    const std::vector<BoneData>& bones() const { return bones_; }
    /// The slots in draw order, back to front.
    const std::vector<SlotData>& slots() const { return slots_; }
    /// The animations in file order.
    const std::vector<Animation>& animations() const { return animations_; }

    /// Index of the named bone, or -1.
    int bone_index(std::string_view name) const;
    /// Index of the named slot, or -1.
    int slot_index(std::string_view name) const;
    /// Index of the named animation, or -1.
    int animation_index(std::string_view name) const;
    /// Index of the named attachment within the slot, or -1.
    int attachment_index(int slot, std::string_view name) const;

private:
    friend class RigParser;
    std::vector<BoneData> bones_;
    std::vector<SlotData> slots_;
    std::vector<Animation> animations_;
    std::unordered_map<std::string, int> bone_names_, slot_names_, animation_names_;
};

/// A bone's place in rig space: position, angle (degrees, counter-clockwise) and scale.
struct BonePose {
    double x = 0, y = 0, rotation = 0, scale_x = 1, scale_y = 1;
};

/// Where one slot's sprite lands in view space, in the terms of Canvas::sprite.
struct PartPlacement {
    int slot = 0;
    const AttachmentData* attachment = nullptr;
    double x = 0, y = 0, xscale = 1, yscale = 1, angle = 0;
};

/// Finds a sprite by name (null when missing); the asset loader supplies one.
using SpriteLookup = std::function<const Sprite*(std::string_view)>;

/// One figure's animation state. Time runs only through advance(): the game calls
/// advance(1.0 / 60) once per step and sets the frame speed with set_time_scale(), so that
/// animations and crossfades both run at seconds x time scale.
class SkeletonPlayer {
public:
    /// A player in the setup pose with no animation; the rig must outlive it.
    explicit SkeletonPlayer(const Rig& rig);

    /// The rig this player poses.
    const Rig& rig() const { return *rig_; }

    /// Plays the named animation from its start, crossfading from the current one over the
    /// mix time set for the pair; the animation already playing goes on untouched.
    /// Throws std::invalid_argument for a name the rig lacks.
    void set_animation(std::string_view name);
    /// The crossfade time in seconds when switching from one named animation to another.
    void set_mix(std::string_view from, std::string_view to, double seconds);
    /// The crossfade time for pairs without a mix of their own (0 at the start: a cut).
    void set_default_mix(double seconds);
    /// The frame speed: 1 plays at the authored speed, 0 freezes, 2 doubles.
    void set_time_scale(double scale);
    /// The frame speed last set.
    double time_scale() const { return time_scale_; }
    /// Moves time on by seconds x time scale (negative amounts count as 0).
    void advance(double seconds);

    /// The playing animation's name, empty before the first set_animation().
    const std::string& current_animation() const;
    /// Seconds into the playing animation (not wrapped by looping).
    double animation_time() const;
    /// True when a non-looping animation has reached its end.
    bool finished() const;
    /// True while an earlier animation still fades out.
    bool mixing() const { return tracks_.size() > 1; }

    /// Sets the attachment a slot shows unless an animation keys that slot; an empty name
    /// shows nothing. Throws std::invalid_argument for an unknown slot or attachment.
    void set_attachment(std::string_view slot, std::string_view attachment);
    /// The attachment the slot shows now (empty for none).
    std::string_view attachment(std::string_view slot) const;

    /// The bone's pose in rig space; throws std::invalid_argument for an unknown bone.
    BonePose world_pose(std::string_view bone) const;

    /// Where each shown slot's sprite lands when the figure stands at (x, y) at the given
    /// scale (a negative xscale mirrors the whole figure), in draw order.
    void place_parts(double x, double y, double xscale, double yscale,
                     std::vector<PartPlacement>& out) const;
    /// Draws every shown slot in slot order. Sprite names are looked up on the first draw
    /// and kept; a missing sprite is reported once on stderr and its part is left out.
    void draw(Canvas& canvas, const SpriteLookup& sprites, double x, double y, double xscale,
              double yscale, Colour tint = c_white, double alpha = 1);
    /// Forgets the looked-up sprites, for when the sprite set has been replaced.
    void forget_sprites();

private:
    struct Track {
        int animation = 0;
        double time = 0;
        double mix_time = 0;  // seconds of fade-in; 0 for the oldest track
        double mix_elapsed = 0;
    };
    struct Local {
        double x, y, rotation, scale_x, scale_y;
    };
    struct Affine {
        double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // world = [a b; c d] local + t
    };

    void pose_track(const Track& t, std::vector<Local>& out) const;
    void update_pose() const;
    int shown_attachment(int slot) const;
    double mix_for(int from, int to) const;

    const Rig* rig_;
    std::vector<Track> tracks_;  // oldest first; the last one is the current animation
    std::unordered_map<std::size_t, double> mixes_;
    double default_mix_ = 0;
    double time_scale_ = 1;
    std::vector<int> slot_attachment_;

    mutable bool pose_dirty_ = true;
    mutable std::vector<Affine> world_;
    mutable std::vector<Local> scratch_a_, scratch_b_;
    std::vector<std::vector<const Sprite*>> sprites_;  // per slot, per attachment
    bool sprites_resolved_ = false;
    std::vector<PartPlacement> parts_;
};

}  // namespace rt
