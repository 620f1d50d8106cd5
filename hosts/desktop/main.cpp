#include <cstdio>

int main() {
  std::puts("moxelund: the desktop host is not built yet");
  return 0;
}
