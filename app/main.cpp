// The entry point.
#include <string>
#include <vector>

#include "app/run.hpp"

// argv[0] is dropped, so run sees only the real arguments.
int main(int argc, char** argv) { return app::run(std::vector<std::string>(argv + 1, argv + argc)); }
