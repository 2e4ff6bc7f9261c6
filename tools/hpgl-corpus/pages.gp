# Three plots, one page each: the HP-GL terminal ends every page with an eject (PG).
set title "Page 1: sine"
set xrange [0:2*pi]
plot sin(x) title "sin(x)"
set title "Page 2: cosine"
plot cos(x) title "cos(x)"
set title "Page 3: both"
plot sin(x) title "sin(x)", cos(x) title "cos(x)"
