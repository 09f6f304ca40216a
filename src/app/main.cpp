#include <cstdio>

int main() {
  std::puts("Pebbleton 3D");
  return 0;
}
