// Action bytecode of any shape, run by the player: the first byte picks the movie's version
// (5 to 8), the rest is a frame script of a two-frame movie with a named clip on it, played for
// a few frames with a click in between. Scripts are held to one second each, so that an endless
// loop is stopped by the player's own limit rather than by the fuzzer's time-out.

#include "flash/player/player.h"
#include "flash/swf/swf.h"

#include <cstdint>
#include <vector>

using namespace flash;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size < 1)
        return 0;
    swf::MovieBuilder movie({ .width = 100, .height = 100, .frame_rate = 12, .version = static_cast<std::uint8_t>(5 + data[0] % 4) });
    movie.add(swf::ScriptLimits { 64, 1 });
    swf::ShapeBuilder box;
    box.fill(swf::solid_fill({ 0, 0, 255, 255 })).rectangle(0, 0, 40, 40);
    auto const shape = movie.define_shape(box);
    swf::SpriteBuilder clip;
    clip.place(1, shape).show_frame().show_frame();
    auto const sprite = movie.define_sprite(clip);
    swf::Bytes const script(data + 1, data + size);
    movie.place(1, sprite, { .name = "clip" }).do_action(script).show_frame();
    movie.do_action(script).show_frame();

    Player player;
    player.load_bytes(movie.write());
    for (int frame = 0; frame < 4 && player.state() != PlayerState::Failed; ++frame) {
        player.tick();
        if (frame == 1) {
            player.mouse_move(20, 20);
            player.mouse_down(20, 20, MouseButton::Left);
            player.mouse_up(20, 20, MouseButton::Left);
        }
    }
    return 0;
}
