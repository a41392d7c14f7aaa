#pragma once
// The type of the application's tool tip object (gnv_tooltip). Nothing calls it, so it has no
// members of its own.

class n_tooltip
{
};
