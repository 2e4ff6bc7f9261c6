set title "Damped waves"
set xlabel "time (s)"
set ylabel "amplitude"
set key top right
set samples 80
set xrange [0:10]
plot exp(-x/4)*sin(2*x) title "damped sine", exp(-x/4)*cos(2*x) title "damped cosine" with linespoints, exp(-x/4) title "envelope" dt 2
