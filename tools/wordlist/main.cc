#include <filesystem>
#include <iostream>

#include "fennick.h"

int main() { return fennick::run(".", std::cout); }
