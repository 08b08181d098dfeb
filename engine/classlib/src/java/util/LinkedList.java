package java.util;

// An ArrayList with the queue and deque methods: the front is index 0.
public class LinkedList extends ArrayList implements Queue {
    public LinkedList() {
    }

    public LinkedList(Collection c) {
        super(c);
    }

    public boolean offer(Object o) {
        return add(o);
    }

    public Object remove() {
        return removeFirst();
    }

    public Object poll() {
        return isEmpty() ? null : remove(0);
    }

    public Object element() {
        return getFirst();
    }

    public Object peek() {
        return isEmpty() ? null : get(0);
    }

    public void addFirst(Object o) {
        add(0, o);
    }

    public void addLast(Object o) {
        add(o);
    }

    public boolean offerFirst(Object o) {
        add(0, o);
        return true;
    }

    public boolean offerLast(Object o) {
        return add(o);
    }

    public Object getFirst() {
        if (isEmpty())
            throw new NoSuchElementException();
        return get(0);
    }

    public Object getLast() {
        if (isEmpty())
            throw new NoSuchElementException();
        return get(size() - 1);
    }

    public Object removeFirst() {
        if (isEmpty())
            throw new NoSuchElementException();
        return remove(0);
    }

    public Object removeLast() {
        if (isEmpty())
            throw new NoSuchElementException();
        return remove(size() - 1);
    }

    public Object peekFirst() {
        return isEmpty() ? null : get(0);
    }

    public Object peekLast() {
        return isEmpty() ? null : get(size() - 1);
    }

    public Object pollFirst() {
        return isEmpty() ? null : remove(0);
    }

    public Object pollLast() {
        return isEmpty() ? null : remove(size() - 1);
    }

    public void push(Object o) {
        add(0, o);
    }

    public Object pop() {
        return removeFirst();
    }
}
