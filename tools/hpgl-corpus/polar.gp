# A polar rose and a spiral: long curves, no text beyond the tics.
set polar
set angles radians
set size square
unset key
set samples 400
set trange [0:4*pi]
plot cos(3*t) lw 1, t/(4*pi) lw 1
