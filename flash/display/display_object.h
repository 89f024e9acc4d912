#pragma once
// DisplayObject: one instance on a display list, with the state every kind shares (placement,
// colour transform, name, depth, masks, blend mode, filters). Subclasses add the kind's own state
// and hold a pointer to their character's immutable definition.

#include "flash/swf/geometry.h"
#include "flash/swf/tags.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace flash::display {

class DisplayList;
class Library;
class Stage;

enum class ObjectKind { MovieClip, Shape, Morph, Bitmap, StaticText, EditText, Button };

// Who put the object where it is. Gotos rebuild only what the timeline placed.
enum class PlacedBy { Timeline, Script };

enum class HitTestMode { Bounds, Shape };
enum class HitVisibility { SkipInvisible, IncludeInvisible };

class DisplayObject {
public:
    virtual ~DisplayObject();
    DisplayObject(DisplayObject const&) = delete;
    DisplayObject& operator=(DisplayObject const&) = delete;

    ObjectKind kind() const { return m_kind; }
    // Unique on its stage and never reused, so the script side can hold it as a handle.
    std::uint64_t id() const { return m_id; }
    Stage& stage() const { return m_stage; }
    // A movie clip, or the button whose state shows this object; null for the root.
    DisplayObject* parent() const { return m_parent; }
    // How many containers lie between this object and the root (0 for the root).
    int nesting() const { return m_nesting; }
    std::uint16_t character_id() const { return m_character_id; }
    // The movie the object's character comes from: its parent's, or the one loaded into it.
    Library const& library() const { return *m_library; }
    std::shared_ptr<Library const> const& shared_library() const { return m_library; }

    int depth() const { return m_depth; }
    std::string const& name() const { return m_name; }
    void set_name(std::string name) { m_name = std::move(name); }
    Matrix const& matrix() const { return m_matrix; }
    void set_matrix(Matrix const& matrix) { m_matrix = matrix; }
    ColorTransform const& color_transform() const { return m_color_transform; }
    void set_color_transform(ColorTransform const& transform) { m_color_transform = transform; }
    std::uint16_t ratio() const { return m_ratio; }
    void set_ratio(std::uint16_t ratio) { m_ratio = ratio; }
    // Non-zero: the object is a mask for its siblings above it, up to and including this depth.
    int clip_depth() const { return m_clip_depth; }
    void set_clip_depth(int depth) { m_clip_depth = depth; }
    // setMask: the object shows (and takes the pointer) only where `mask` covers, wherever the
    // mask is on the stage; the mask itself is no longer drawn. A mask masks one object at most:
    // given to another, it leaves the first. Null takes the mask away. A removed mask or masked
    // object ends the pairing.
    void set_script_mask(DisplayObject* mask);
    DisplayObject const* script_mask() const;
    bool is_script_mask() const;
    bool visible() const { return m_visible; }
    void set_visible(bool visible) { m_visible = visible; }
    swf::BlendMode blend_mode() const { return m_blend_mode; }
    void set_blend_mode(swf::BlendMode);
    std::span<swf::Filter const> filters() const { return m_filters; }
    void set_filters(std::vector<swf::Filter> filters) { m_filters = std::move(filters); }

    // The parent's frame that placed the object (or changed its character).
    int place_frame() const { return m_place_frame; }
    PlacedBy placed_by() const { return m_placed_by; }
    // Once a script moves, scales, rotates or recolours an object, the timeline's PlaceObject
    // moves no longer touch it, as in the historic player.
    bool transformed_by_script() const { return m_transformed_by_script; }
    void set_transformed_by_script(bool value) { m_transformed_by_script = value; }
    // Taken off its display list; kept alive until the current frame's queued actions have run.
    bool removed() const { return m_removed; }
    // The onClipEvent records of the PlaceObject that created the object.
    std::span<swf::ClipAction const> clip_actions() const { return m_clip_actions; }

    // The children of a movie clip or of a button's current state; null for other kinds.
    virtual DisplayList const* children() const { return nullptr; }

    // Own content, children included, in the object's own coordinates (twips).
    virtual Rect local_bounds() const = 0;
    // Own coordinates → stage twips, through every parent's matrix.
    Matrix concatenated_matrix() const;
    // The bounds in the coordinates of `space` (null: the stage).
    Rect bounds_in(DisplayObject const* space) const;
    // Whether a stage point (twips) hits the object: its bounding box, or its actual shapes
    // (children's shapes, clipped by their masks).
    bool hit_test(double stage_x, double stage_y, HitTestMode, HitVisibility) const;
    // The same for a point already in own coordinates, by shape.
    virtual bool hit_test_local(double x, double y, HitVisibility) const = 0;

protected:
    DisplayObject(ObjectKind, Stage&, std::uint16_t character_id);
    void set_character_id(std::uint16_t id) { m_character_id = id; }

private:
    friend class DisplayList;
    friend class MovieClip;
    friend class Button;
    friend class Stage;

    ObjectKind m_kind;
    Stage& m_stage;
    std::uint64_t m_id;
    std::uint16_t m_character_id;
    std::shared_ptr<Library const> m_library;
    DisplayObject* m_parent { nullptr };
    int m_nesting { 0 };
    int m_depth { 0 };
    std::string m_name;
    Matrix m_matrix;
    ColorTransform m_color_transform;
    std::uint16_t m_ratio { 0 };
    int m_clip_depth { 0 };
    std::uint64_t m_script_mask { 0 };     // ids, so that either may go first
    std::uint64_t m_script_masked { 0 };
    bool m_visible { true };
    swf::BlendMode m_blend_mode { swf::BlendMode::Normal };
    std::vector<swf::Filter> m_filters;
    int m_place_frame { 0 };
    PlacedBy m_placed_by { PlacedBy::Timeline };
    bool m_transformed_by_script { false };
    bool m_removed { false };
    std::span<swf::ClipAction const> m_clip_actions;
};

}
