package java.util;

public interface Queue extends Collection {
    boolean offer(Object o);

    Object remove();

    Object poll();

    Object element();

    Object peek();
}
