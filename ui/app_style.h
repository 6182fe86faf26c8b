#pragma once

namespace zorvely {

// The application's style: the platform's own, except that dialog buttons
// stand in Windows order (Ano, Ne, Zrušit from the left), as the organisers'
// instructions and the boxes' defaults assume.
void pouzijStylAplikace();

}  // namespace zorvely
