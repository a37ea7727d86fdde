#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/CodePage.h"
#include "core/Config.h"

namespace {

QString writeFile(QTemporaryDir& dir, const char* text) {
  const QString path = dir.filePath(QStringLiteral("poslik.conf"));
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
  return path;
}

}  // namespace

TEST(Config, DefaultsCoverEveryDocumentedKey) {
  Config c;
  EXPECT_EQ(c.value("PasswordCipherKey"), "qowmrnzpelvuti");
  EXPECT_EQ(c.intValue("ConnectTimeout"), 15000);
  EXPECT_EQ(c.intValue("ReadTimeout"), 30000);
  EXPECT_EQ(c.intValue("RequestTimeout"), 120000);
  EXPECT_EQ(c.value("GoSMSDigestPrefix").size(), 13u);
  EXPECT_EQ(c.value("GoSMSDigestSuffix").size(), 20u);
  EXPECT_EQ(c.value("ProfileKeyText").size(), 10u);
  EXPECT_EQ(c.value("GoSMSBaseURL").rfind("http://", 0), 0u) << "the GoSMS.sk API is plain HTTP";
  EXPECT_EQ(c.value("UpdateBaseURL").rfind("https://", 0), 0u)
      << "the update description comes over TLS";
}

TEST(Config, FileOverridesValuesAndConvertsToTheCodePage) {
  QTemporaryDir dir;
  const QString path =
      writeFile(dir,
                "; comment\n# another\n[Poslik]\n  GoSMSBaseURL = http://127.0.0.1:8080 \r\n"
                "ReadTimeout=500\nTelekomDomain=tel\xc3\xa1.sk\n");
  Config c;
  std::string error;
  ASSERT_TRUE(c.loadFile(path, &error)) << error;
  EXPECT_EQ(c.value("GoSMSBaseURL"), "http://127.0.0.1:8080");
  EXPECT_EQ(c.intValue("ReadTimeout"), 500);
  EXPECT_EQ(c.value("TelekomDomain"), "tel\xe1.sk");
  EXPECT_EQ(c.value("FishTextBaseURL"), Config::defaults().at("FishTextBaseURL"));
}

TEST(Config, MalformedFileLeavesEveryDefault) {
  struct Case {
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {"[Poslik]\nGoSMSBaseURL=http://x\nno equals sign here\n", "key=value"},
      {"[Poslik]\nGoSMSBaseURL=http://x\nNoSuchKey=1\n", "unknown key"},
      {"[Other]\nGoSMSBaseURL=http://x\n", "unknown section"},
      {"GoSMSBaseURL=http://x\n", "outside"},
      {"[Poslik]\nGoSMSBaseURL=http://x\nReadTimeout=fast\n", "line 3: not a positive number"},
      {"[Poslik]\nReadTimeout=10s\n", "line 2: not a positive number of milliseconds: ReadTimeout"},
      {"[Poslik]\nGoSMSBaseURL=http://x\nRequestTimeout=0\n", "line 3: not a positive"},
      {"[Poslik\nGoSMSBaseURL=http://x\n", "section header"},
  };
  for (const auto& tc : cases) {
    QTemporaryDir dir;
    Config c;
    std::string error;
    EXPECT_FALSE(c.loadFile(writeFile(dir, tc.text), &error)) << tc.text;
    EXPECT_NE(error.find(tc.reason), std::string::npos) << error;
    EXPECT_EQ(c.value("GoSMSBaseURL"), Config::defaults().at("GoSMSBaseURL")) << tc.text;
  }
  Config c;
  std::string error;
  EXPECT_FALSE(c.loadFile(QStringLiteral("/nonexistent/poslik.conf"), &error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

TEST(Config, SetAcceptsOnlyKnownKeysAndValidValues) {
  Config c;
  EXPECT_TRUE(c.set("GoSMSBaseURL", "http://127.0.0.1:1"));
  EXPECT_EQ(c.value("GoSMSBaseURL"), "http://127.0.0.1:1");
  EXPECT_FALSE(c.set("Nonsense", "x"));
  EXPECT_FALSE(c.set("ConnectTimeout", "-5"));
  EXPECT_EQ(c.intValue("ConnectTimeout"), 15000);
}

TEST(CodePage, RoundTripsEveryByteAndReplacesWhatItCannotHold) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(ToCp1250(FromCp1250(all)), all);
  EXPECT_EQ(Utf8ToCp1250("\xc3\xa1\xc4\x8d\xc5\xbe"), "\xe1\xe8\x9e");  // á č ž
  EXPECT_EQ(Utf8ToCp1250("\xe2\x82\xac"), "\x80");                      // €
  EXPECT_EQ(Utf8ToCp1250("a\xe4\xb8\xad"
                         "b\xf0\x9f\x98\x80"
                         "c"),
            "a?b?c");                                       // CJK, emoji
  EXPECT_EQ(Cp1250ToUtf8("\x8a\xe1"), "\xc5\xa0\xc3\xa1");  // Š á
  EXPECT_EQ(ToCp1250(QString(QChar(0))), std::string(1, '\0'));
}
