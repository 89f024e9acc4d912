/*
 * Builds the Qt resource path of one embedded asset file.
 */
#include "assets/assets.h"

namespace assets {

QString resource_path(QString const& file_name)
{
    return QStringLiteral(":/assets/") + file_name;
}

}
