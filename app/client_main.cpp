#include "engine/Debug.h"

int main() {
  engine::Debug::Log("client");
  return 0;
}
