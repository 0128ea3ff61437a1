// The settings file that ships beside the executable.
#include "app/DeploymentSettings.h"

#include "NetFixtures.h"
#include "util/Error.h"
#include "util/Files.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using namespace nettest;

TEST(DeploymentSettings, DefaultsWithoutAFile) {
    ScratchFolder dir;
    DeploymentSettings settings = ReadDeploymentSettings(dir / "quillon.settings");
    EXPECT_EQ(settings.codecKeySuffix,
              "qwubn~\xC3\xB3trza!hgpemwuv\xC3\xABkbnttyqyq+hamvzpbnvtelww%ab*");
    EXPECT_EQ(settings.proxyKey, "an v4ult k3ys hobo");
}

TEST(DeploymentSettings, ReadsValuesExactly) {
    ScratchFolder dir;
    std::string file = dir / "quillon.settings";
    WriteFileAtomic(file, "\xEF\xBB\xBF# settings of this installation\r\n\r\n"
                          "CodecKeySuffix=  spaced \xC3\xA9 suffix \r\n"
                          " ProxyKey =key=with=equals\n");
    DeploymentSettings settings = ReadDeploymentSettings(file);
    EXPECT_EQ(settings.codecKeySuffix, "  spaced \xC3\xA9 suffix ");
    EXPECT_EQ(settings.proxyKey, "key=with=equals");
}

TEST(DeploymentSettings, RefusesWhatItCannotUse) {
    ScratchFolder dir;
    std::string file = dir / "quillon.settings";
    const std::pair<const char*, const char*> cases[] = {
        {"CodecKeySufix=typo\n", "unknown setting \"CodecKeySufix\""},
        {"ProxyKey=ok\njust text\n", "line 2: expected name=value"},
        {"ProxyKey=\xE2\x82\xAC\xE2\x98\x83\n", "outside Windows-1252"},
    };
    for (const auto& [content, message] : cases) {
        SCOPED_TRACE(content);
        WriteFileAtomic(file, content);
        try {
            ReadDeploymentSettings(file);
            ADD_FAILURE() << "no error";
        } catch (const ParseError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace quillon
