#pragma once
// Forward declarations of the display side's types, for headers that only name them.

namespace flash::display {

class Button;
class DisplayList;
class DisplayObject;
class EditText;
class Font;
class Library;
class MorphObject;
class MovieClip;
class ShapeObject;
class BitmapObject;
class Stage;
class StaticText;
class Timeline;
class TimelineHost;
class WarningLog;
struct StageLimits;
struct TextFormat;
struct TextSpan;

}
