#pragma once
// The window's pictures and the program icon, embedded in the program as Qt resources.

#include <QString>

namespace assets {

// The resource path of one embedded file: "unit7.bmp" → ":/assets/unit7.bmp".
QString resource_path(QString const& file_name);

}
