#pragma once
// Configurable values of the build: service addresses, host and domain names, the GoSMS.sk
// digest strings, the cipher key texts, the trusted roots and the request time-outs.
// Built-in defaults, overridable by an INI file with one section [Poslik]: the file named by
// POSLIK_CONFIG, else poslik.conf in the user's configuration folder for an installed program
// and beside a portable one (ConfigFileFor). A file with an error is not half used: its keys
// decide how profiles are read, so both programs stop before they open one.

#include <QString>
#include <map>
#include <string>
#include <string_view>

class Config {
 public:
  // The process-wide configuration, read from its file on first use.
  static Config& instance();
  // Why the process-wide configuration's file could not be used: the file's path and the
  // reason, naming the line ("…/poslik.conf: line 3: …"), in UTF-8; empty when it was read or
  // there is none. Each program checks it before anything else.
  static const std::string& loadError();

  // The value of a key, in Windows-1250. An unknown key is a programming error (asserts).
  const std::string& value(std::string_view key) const;
  int intValue(std::string_view key) const;

  // Replaces one value for the rest of the run (tests, and programs that point the
  // gateways elsewhere). Only known keys are accepted; returns false otherwise.
  bool set(std::string_view key, std::string value);

  // Reads an INI file over the defaults. A file that cannot be read or that holds a line
  // this unit does not understand leaves every default in place and returns false with
  // a one-line reason in *error.
  bool loadFile(const QString& path, std::string* error);

  // Every key with its built-in default, in documentation order.
  static const std::map<std::string, std::string, std::less<>>& defaults();

  Config();

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

// The configuration file of a program in appDir: POSLIK_CONFIG when it is set; for an
// installed program (Funkcie.h, InstallMarkFor) $XDG_CONFIG_HOME/poslik/poslik.conf
// (~/.config/poslik/poslik.conf when the variable is unset or relative); else poslik.conf in
// appDir (a portable copy). A missing file is no error unless POSLIK_CONFIG names it.
QString ConfigFileFor(const QString& appDir);

// Shorthand for Config::instance().value(key).
inline const std::string& Cfg(std::string_view key) { return Config::instance().value(key); }
