// keystride: the game. The window arrives with the engine's presentation layer; until then
// the program says so and points at the tools.
#include <iostream>

int main() {
  std::cout << "Keystride: the game window is not built yet.\n"
               "The content tools work now: run keystride-tool --help.\n";
  return 0;
}
