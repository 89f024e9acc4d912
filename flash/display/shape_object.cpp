/*
 * Three display objects that each hold a shared definition and take their character id from it,
 * both when built and on every set_definition. The shape reports its definition's bounds and hits
 * only where the rendered shape does. The morph interpolates its start and end bounds by the
 * instance ratio and hit-tests the morph at that ratio. The bitmap's box is its pixel size in
 * twips. The constructors read definition->id, so they need a non-null definition.
 */
#include "flash/display/shape_object.h"

#include "flash/display/transform.h"

#include <cmath>

namespace flash::display {

ShapeObject::ShapeObject(Stage& stage, std::shared_ptr<ShapeDefinition const> definition)
    : DisplayObject(ObjectKind::Shape, stage, definition->id)
    , m_definition(std::move(definition))
{
}

void ShapeObject::set_definition(std::shared_ptr<ShapeDefinition const> definition)
{
    m_definition = std::move(definition);
    // The id follows the definition, so replace_character's same-id check sees the new character.
    set_character_id(m_definition->id);
}

bool ShapeObject::hit_test_local(double x, double y, HitVisibility) const
{
    // The bounds check runs before the exact test; a definition without a shape never hits.
    return m_definition->shape && contains(m_definition->bounds, x, y) && render::hit_test(*m_definition->shape, x, y);
}

MorphObject::MorphObject(Stage& stage, std::shared_ptr<MorphDefinition const> definition)
    : DisplayObject(ObjectKind::Morph, stage, definition->id)
    , m_definition(std::move(definition))
{
}

void MorphObject::set_definition(std::shared_ptr<MorphDefinition const> definition)
{
    m_definition = std::move(definition);
    set_character_id(m_definition->id);
}

Rect MorphObject::local_bounds() const
{
    // The ratio runs 0..65535. At ratio 32768, t is about 0.5, so an x_min of 0 at the start and
    // 200 at the end gives 100.
    double t = ratio() / 65535.0;
    auto lerp = [t](Twips a, Twips b) { return Twips(static_cast<std::int32_t>(std::lround(a.value + (b.value - a.value) * t))); };
    auto const& start = m_definition->start_bounds;
    auto const& end = m_definition->end_bounds;
    return { lerp(start.x_min, end.x_min), lerp(start.x_max, end.x_max), lerp(start.y_min, end.y_min), lerp(start.y_max, end.y_max) };
}

bool MorphObject::hit_test_local(double x, double y, HitVisibility) const
{
    // A definition without a morph never hits.
    return m_definition->morph && render::hit_test(*m_definition->morph, ratio(), x, y);
}

BitmapObject::BitmapObject(Stage& stage, std::shared_ptr<BitmapDefinition const> definition)
    : DisplayObject(ObjectKind::Bitmap, stage, definition->id)
    , m_definition(std::move(definition))
{
}

void BitmapObject::set_definition(std::shared_ptr<BitmapDefinition const> definition)
{
    m_definition = std::move(definition);
    set_character_id(m_definition->id);
}

Rect BitmapObject::local_bounds() const
{
    // With no bitmap the box is empty, so nothing hits.
    if (!m_definition->bitmap)
        return empty_rect();
    // A 32 by 16 bitmap gives a box of 640 by 320 twips.
    return { Twips(0), Twips(m_definition->bitmap->width() * 20), Twips(0), Twips(m_definition->bitmap->height() * 20) };
}

bool BitmapObject::hit_test_local(double x, double y, HitVisibility) const
{
    // Every point in the box hits, transparent pixels included.
    return contains(local_bounds(), x, y);
}

}
