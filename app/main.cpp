// The entry point.
#include "app/run.hpp"

int main() { return app::run(); }
