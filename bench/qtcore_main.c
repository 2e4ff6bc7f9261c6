/* The least a program linked to Qt Core costs to start: the dynamic loader, libQt6Core and the
   C++ runtime it pulls in, and nothing run. ductora-render --info of a one-line file is measured
   against it by bench/drawing/compare-hp2xx.sh. */
int main(void)
{
    return 0;
}
