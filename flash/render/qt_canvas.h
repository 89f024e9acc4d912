#pragma once
// The QPainter backend: draws a frame into a QImage (converted to ARGB32 premultiplied when it
// is not). Solid fills, strokes and glyphs go through our own rasteriser and stroker, which are
// many times faster than QPainter on curved outlines; gradients, bitmaps and device text through
// QPainter. Masks and layers are drawn into images of their own, the size of the target, and put
// together when they are popped. Device text needs a QGuiApplication.

#include "flash/render/bitmap_cache.h"
#include "flash/render/canvas.h"
#include "flash/render/coverage_rasterizer.h"
#include "flash/render/device_fonts.h"

#include <QImage>
#include <QPainter>
#include <QRect>

#include <memory>
#include <optional>
#include <vector>

namespace flash::render {

class Path;
struct StrokePath;
struct StyleGroup;

class QtCanvas final : public Canvas {
public:
    // Masks and layers nested deeper than this draw nothing (each takes an image the target's size).
    static constexpr std::size_t max_layers = 32;

    // The target must outlive the canvas; it is drawn into between begin() and end().
    explicit QtCanvas(QImage& target);
    ~QtCanvas() override;

    void begin(Rgba background, StageView const&, Quality) override;
    void end() override;

    void draw_shape(PreparedShape const&, Matrix const&, ColorTransform const&) override;
    void draw_morph(PreparedMorph const&, std::uint16_t ratio, Matrix const&, ColorTransform const&) override;
    void draw_bitmap(Bitmap const&, Matrix const&, ColorTransform const&, Smoothing) override;
    void draw_glyphs(std::span<GlyphPlacement const>, Rgba color, Matrix const&, ColorTransform const&) override;
    void draw_device_text(DeviceTextRun const&, Matrix const&, ColorTransform const&) override;
    void draw_rect(Rect const&, std::optional<Rgba> fill, std::optional<Rgba> outline, Matrix const&, ColorTransform const&) override;

    void push_mask() override;
    void activate_mask() override;
    void pop_mask() override;

    void push_layer(swf::BlendMode, std::span<swf::Filter const>) override;
    void pop_layer() override;

    // Transformed bitmap copies kept between frames.
    BitmapCache const& bitmap_cache() const { return m_bitmaps; }

private:
    enum class LayerRole { Stage, Mask, Masked, Group };
    struct Layer {
        LayerRole role { LayerRole::Stage };
        QImage image;                       // empty for the stage: it paints into the target
        std::unique_ptr<QPainter> painter;
        bool coverage_only { false };       // inside a mask: shapes count, colours do not
        swf::BlendMode blend { swf::BlendMode::Normal };
        std::vector<swf::Filter> filters;
        QRect dirty;                        // the pixels drawn so far
        bool hidden { false };              // past max_layers: no image, draws nothing
    };
    struct Paint {
        QBrush brush;
        bool smooth { false };
        std::optional<Rgba> solid;   // painted by our own rasteriser rather than QPainter
    };
    struct StrokePaint {
        Paint paint;
        bool device_space { false };   // width in target pixels, not scaled with the shape
        double width { 0 };            // target pixels, or twips of the shape
    };

    Layer& top() { return *m_layers.back(); }
    bool drawing() { return m_painting && !top().hidden; }
    QTransform device_transform(Matrix const&) const;
    double view_scale() const;
    void start_painter(Layer&, QPaintDevice&);
    void mark(Layer&, QRectF const& device_rect);
    void mark_shape(Layer&, PreparedShape const&, QTransform const&);
    void paint_shape(PreparedShape const&, Matrix const&, ColorTransform const&);
    std::optional<Paint> fill_paint(swf::FillStyle const&, Bitmap const*, Path const&, ColorTransform const&, bool coverage_only);
    std::optional<StrokePaint> stroke_paint(StrokePath const&, QTransform const& device, Matrix const&, ColorTransform const&, bool coverage_only);
    void paint_stroke(Layer&, StrokePath const&, StrokePaint const&, QTransform const& device);
    void fill_outline(Layer&, Path const&, FillRule, Paint const&, QTransform const& device);
    bool fill_outlines_together(Layer&, StyleGroup const&, std::span<Paint const>, FillRule, QTransform const& device);
    bool begin_raster(Layer&, QRectF const& device_bounds, int fills = 1);
    void add_outline(Path const&, QTransform const& device, int fill);
    void fill_solid(Layer&, std::span<Rgba const>, FillRule);
    QImage& image_of(Layer&);

    void push(LayerRole, swf::BlendMode, std::span<swf::Filter const>);
    std::unique_ptr<Layer> pop_top();
    void composite(Layer& layer, QRect region, swf::BlendMode);
    void release(Layer&);
    void pop_any();

    QImage& m_target;
    StageView m_view;
    Quality m_quality { Quality::High };
    bool m_painting { false };
    // Layers stay where they are while others come and go: each QPainter points at its image.
    std::vector<std::unique_ptr<Layer>> m_layers;
    std::vector<QImage> m_spare_images;
    BitmapCache m_bitmaps;
    CoverageRasterizer m_rasterizer;
};

}
