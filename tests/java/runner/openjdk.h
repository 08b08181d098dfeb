// openjdk (tests): what OpenJDK prints for a Java program, the text our VM
// must print where its behaviour is Java SE's.
//
// The program runs under the JDK's `java` on classes the build compiled
// against the JDK's own library (zrv_java_classes COMPILER jdk). Its
// standard output comes first, then its standard error, as our VM writes the
// uncaught-exception report to the one console after everything printed.
// The text is kept beside those classes and made again whenever they are
// compiled again, so it never falls behind its program.
#pragma once

#include <string>

namespace zrv::test {

// OpenJDK's console text for `program` (a main class) over `jdk_classes`.
std::string openjdk_console(const std::string& jdk_classes, const std::string& program);

} // namespace zrv::test
