/*
 * Points the Flash player at a lesson file and starts it playing.
 */
#include "lessons/lessons.h"

#include "vcl/vcl.h"

void PlayLesson(vcl::TShockwaveFlash& player, std::string_view file_name)
{
    player.SetMenu(false);
    player.Rewind();
    player.SetMovie(AnsiToWide(LessonPath(file_name)));
    player.Play();
}
